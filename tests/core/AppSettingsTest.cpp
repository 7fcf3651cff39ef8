/*
 * Exercises the process-wide application settings, set one at a time through setters that return
 * false and fill an error text, or together from a JSON file. The settings are static state, so
 * the fixture restores the defaults before and after a test, and a value accepted in one step is
 * still there in the next. The refusal tests rely on that: they start from a known value and check
 * that a refused call left it alone. Files are written to a temporary folder made for the test and
 * removed with it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "core/AppSettings.h"

namespace {

namespace fs = std::filesystem;

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings::RestoreDefaults();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/offroad-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        AppSettings::RestoreDefaults();
        fs::remove_all(dir_);
    }
    // Reuses one file name, so a second call in a test overwrites the first file. The temporary
    // stream is destroyed at the end of its statement, which flushes and closes the file before
    // the path is handed to LoadFile.
    std::string File(const std::string& text) {
        const fs::path file = dir_ / "settings.json";
        std::ofstream(file) << text;
        return file.string();
    }
    fs::path dir_;
};

TEST_F(AppSettingsTest, DefaultsAreTheMakersServerAndTheGamesIdentity) {
    EXPECT_EQ(AppSettings::serverAddress(), "http://zelvo.com");
    EXPECT_EQ(AppSettings::supportMail(), "support@zelvo.com");
    EXPECT_EQ(AppSettings::applicationIdentifier(), "com.zelvo.tundrak");
    EXPECT_EQ(AppSettings::version(), "1");
    // The path brings its own leading slash and is appended to the address, which is why the
    // setter has to strip trailing slashes from what it stores.
    EXPECT_EQ(AppSettings::ServerURL("/policy.html"), "http://zelvo.com/policy.html");
}

TEST_F(AppSettingsTest, TheServerIsAnHttpOrHttpsAddressWithAHost) {
    // Pairs of input and stored form. Trailing slashes go, however many: "/game//" becomes
    // "/game". The path and the letter case of the scheme are kept, and 65535 is the highest port.
    const std::pair<const char*, const char*> accepted[] = {
        {"https://example.org", "https://example.org"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"https://my-host_1.example.org:65535/x", "https://my-host_1.example.org:65535/x"},
        {"HTTPS://example.org/game//", "HTTPS://example.org/game"},
    };
    for (const auto& [address, stored] : accepted) {
        std::string error;
        EXPECT_TRUE(AppSettings::SetServerAddress(address, error)) << address << ": " << error;
        EXPECT_EQ(AppSettings::serverAddress(), stored);
    }
    for (const char* address :
         {"", "example.org", "ftp://example.org", "http://", "https:///x", "http://exa mple.org",
          "http://example.org?a=1", "http://example.org#top", "file:///etc",
          // No requests could reach these: no host, a port out of range, an unclosed bracket,
          // a user name.
          "http://:80", "http://example.org:65536", "http://example.org:0", "http://example.org:",
          "http://example.org:8x", "http://[::1", "http://[::1]x", "http://[]", "http://user@",
          "http://user@example.org", "http://exa%mple.org", "http://.example.org"}) {
        std::string error;
        EXPECT_FALSE(AppSettings::SetServerAddress(address, error)) << address;
        EXPECT_NE(error.find("server address"), std::string::npos) << error;
        // The last accepted address is still in force after each refusal, so this would notice a
        // setter that stores first and validates afterwards.
        EXPECT_EQ(AppSettings::serverAddress(), "HTTPS://example.org/game");
    }
}

TEST_F(AppSettingsTest, UnusableMailIdentifierAndVersionAreRefused) {
    std::string error;
    for (const char* mail : {"", "nobody", "@host", "me@", "me@host?cc=x", "me @host"})
        EXPECT_FALSE(AppSettings::SetSupportMail(mail, error)) << mail;
    // The identifier and the version follow the same rule here: not empty, and no space or tab
    // inside.
    for (const char* text : {"", "a b", "a\tb"}) {
        EXPECT_FALSE(AppSettings::SetApplicationIdentifier(text, error)) << text;
        EXPECT_FALSE(AppSettings::SetVersion(text, error)) << text;
    }
    EXPECT_EQ(AppSettings::supportMail(), "support@zelvo.com");
    EXPECT_EQ(AppSettings::applicationIdentifier(), "com.zelvo.tundrak");
    EXPECT_EQ(AppSettings::version(), "1");
}

// The text is split into a host and a port from 1 to 65535, and the accepted rows include both
// ends of that range.
TEST_F(AppSettingsTest, TheRoomServerIsAHostAndAPort) {
    EXPECT_EQ(AppSettings::roomServer(), "127.0.0.1:5055");
    const std::tuple<const char*, const char*, int> accepted[] = {
        {"rooms.example.org:7000", "rooms.example.org", 7000},
        {"10.0.0.2:1", "10.0.0.2", 1},
        {"localhost:65535", "localhost", 65535},
    };
    for (const auto& [address, host, port] : accepted) {
        std::string error;
        EXPECT_TRUE(AppSettings::SetRoomServer(address, error)) << address << ": " << error;
        EXPECT_EQ(AppSettings::roomServerHost(), host);
        EXPECT_EQ(AppSettings::roomServerPort(), port);
    }
    // The last row is refused although its digits amount to 5055, a port within range, so a check
    // on the numeric value alone would not be enough.
    for (const char* address : {"", "rooms.example.org", ":5055", "host:", "host:0", "host:65536",
                                "host:50x5", "host:-1", "ro oms:5055", "host:0000005055"}) {
        std::string error;
        EXPECT_FALSE(AppSettings::SetRoomServer(address, error)) << address;
        EXPECT_NE(error.find("is not HOST:PORT"), std::string::npos) << error;
        EXPECT_EQ(AppSettings::roomServer(), "localhost:65535");
    }
}

TEST_F(AppSettingsTest, AFileSetsWhatItNames) {
    std::string error;
    ASSERT_TRUE(AppSettings::LoadFile(
        File(R"({"server": "https://games.example.org", "supportMail": "help@example.org",
                 "applicationIdentifier": "org.example.rally", "version": "105",
                 "roomServer": "rooms.example.org:6000"})"),
        error))
        << error;
    EXPECT_EQ(AppSettings::serverAddress(), "https://games.example.org");
    EXPECT_EQ(AppSettings::supportMail(), "help@example.org");
    EXPECT_EQ(AppSettings::applicationIdentifier(), "org.example.rally");
    EXPECT_EQ(AppSettings::version(), "105");
    EXPECT_EQ(AppSettings::roomServer(), "rooms.example.org:6000");

    // Without this reset the server from the first file would still be set, and the check that an
    // unnamed setting keeps its default would fail.
    AppSettings::RestoreDefaults();
    ASSERT_TRUE(AppSettings::LoadFile(File(R"({"version": "2"})"), error)) << error;
    EXPECT_EQ(AppSettings::version(), "2");
    EXPECT_EQ(AppSettings::serverAddress(), "http://zelvo.com");
}

TEST_F(AppSettingsTest, ABadFileIsRefusedWholeNamingTheProblem) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The last three texts put a valid version "7" ahead of the bad entry. A loader that applied
    // settings as it read them would leave "7" behind, and the version check in the loop would
    // catch it.
    const Case cases[] = {
        {"not json", "is not a JSON object"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"version": "7", "colour": "red"})", "unknown setting \"colour\""},
        {R"({"version": "7", "server": 5})", "\"server\" is not a text"},
        {R"({"version": "7", "server": "gopher://x"})", "\"server\": the server address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::string file = File(c.text);
        EXPECT_FALSE(AppSettings::LoadFile(file, error));
        // The message has to name both the file and the problem. For a bad value it also carries
        // the key in front of the setter's own text, as in the last case.
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(AppSettings::version(), "1");
    }
    std::string error;
    EXPECT_FALSE(AppSettings::LoadFile((dir_ / "absent.json").string(), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Only a regular file of a few kilobytes is read: a device, a pipe with no writer or a folder is
// refused at once, and a huge file before it is read into memory.
TEST_F(AppSettingsTest, OnlyASmallRegularFileIsRead) {
    // Opening a pipe for reading normally blocks until a writer appears, so a loader that did not
    // check the file type in time would hang this test instead of failing it.
    const std::string pipe = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The value alone is exactly the limit, and the 15 characters of JSON around it push the file
    // over.
    const std::string big =
        File(R"({"version": ")" + std::string(AppSettings::kMaxFileBytes, '7') + R"("})");
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "is not a regular file"},
        {pipe, "is not a regular file"},
        {dir_.string(), "is not a regular file"},
        {big, "is larger than"},
    };
    for (const auto& [path, problem] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(AppSettings::LoadFile(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
    EXPECT_EQ(AppSettings::version(), "1");
    // Just under the limit is read.
    std::string error;
    // The text before the filler is 15 characters and the closing brace is one more, so the file
    // is 15 + (limit - 20) + 1 = limit - 4 bytes. The padding is blank space, which JSON allows
    // between tokens.
    const std::string filler(AppSettings::kMaxFileBytes - 20, ' ');
    ASSERT_TRUE(AppSettings::LoadFile(File(R"({"version": "8")" + filler + "}"), error)) << error;
    EXPECT_EQ(AppSettings::version(), "8");
}

TEST_F(AppSettingsTest, TheDefaultFileIsInTheUsersConfigurationFolder) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv and unsetenv may invalidate the pointer from getenv.
    // After that the pointer serves only to tell a variable that was unset from one that was
    // empty.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", "/config/here", 1);
    EXPECT_EQ(AppSettings::DefaultFilePath(), "/config/here/offroad/settings.json");
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Without XDG_CONFIG_HOME the path falls back to .config below HOME, or below the current
    // folder when HOME is unset too.
    EXPECT_EQ(AppSettings::DefaultFilePath(),
              std::string(home ? home : ".") + "/.config/offroad/settings.json");
    if (previous) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
