// The online services in the running game: its settings file and options, the news button and
// a gift code against a server on loopback, and leaving with requests in flight.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/GameSession.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"
#include "tests/support/LocalServers.h"

namespace {

using namespace std::chrono_literals;
using offroad_testing::Has;
using offroad_testing::kToMainMenu;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::ReadAll;
using offroad_testing::Session;
using offroad_testing::Write;
namespace fs = std::filesystem;

// Each test starts the game as a separate process and judges it by its console text, exit code and
// preferences file. Run plays a whole script and returns an Outcome once the game has ended, which
// suits checks that need no reply. Session keeps the game open, so a test can repeat commands
// until a server's answer shows. A test's runs share one preferences file, so what one run stores
// is there for the next.
const std::string kToSettings = Open("Settings");

class ServicesAppTest : public OffroadTest {
protected:
    // The caller's options come first and the fixed ones are appended, in a copy of args, so a
    // test's own list stays unchanged. The script file is overwritten by each call.
    Outcome Run(const std::string& script, std::vector<std::string> args = {}) {
        const auto file = dir_ / "script.txt";
        Write(file, script);
        args.insert(args.end(),
                    {"--script", file.string(), "--prefs", Prefs(), "--language", "English"});
        return Offroad(args);
    }
    std::string Prefs() const { return (dir_ / "p.sqlite").string(); }
};

TEST_F(ServicesAppTest, TheLinksFollowTheSettingsFileAndTheOptions) {
    Write(SettingsFile(),
          R"({"server": "https://127.0.0.1:1/", "supportMail": "help@example.org"})");
    const std::string taps = std::string(kToMainMenu) + kToSettings +
                             "tap \"Privacy policy\"\ntap \"Terms of service\"\n"
                             "tap \"Contact us\"\n";
    const Outcome fromFile = Run(taps);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // The server's address ends in a slash here, and the links still have a single one before the
    // page name.
    EXPECT_TRUE(Has(fromFile.out,
                    "open https://127.0.0.1:1/policy.html\n"
                    "open https://127.0.0.1:1/terms.html\n"
                    "open mailto:help@example.org?subject=&body=\n"))
        << fromFile.out;

    // The settings file is still in place, so this run also shows that the options win over it.
    // This address has a path and no final slash: "/game" must be kept and the slash added, giving
    // "/game/policy.html".
    const Outcome fromOptions =
        Run(taps, {"--support-mail", "other@example.org", "--server", "http://127.0.0.1:1/game"});
    ASSERT_EQ(fromOptions.exitCode, 0) << fromOptions.err;
    EXPECT_TRUE(Has(fromOptions.out,
                    "open http://127.0.0.1:1/game/policy.html\n"
                    "open http://127.0.0.1:1/game/terms.html\n"
                    "open mailto:other@example.org?subject=&body=\n"))
        << fromOptions.out;
}

TEST_F(ServicesAppTest, TheStoreLinkNamesTheApplicationIdentifier) {
    // This run matters for what it leaves in the preferences file, which makes the next one the
    // second run.
    ASSERT_EQ(Run(kToMainMenu).exitCode, 0);
    // From the second run on, the rate dialog is offered.
    const Outcome second =
        Run(std::string(kToMainMenu) + "tap Rate\n", {"--app-id", "org.example.rally"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(Has(second.out, "open market://details?id=org.example.rally\n")) << second.out;
}

TEST_F(ServicesAppTest, UnusableSettingsStopTheGameNamingThem) {
    // Never created, so the case that passes it to --settings names a missing file.
    const fs::path named = dir_ / "named.json";
    struct Case {
        const char* file;  // the user's settings file; null for none
        std::vector<std::string> args;
        std::string message;
    };
    // Each case has one fault, in the file or in an option. For "{" the expected text is just the
    // file's path, which leaves the parser's wording free. /dev/zero can be opened but never ends,
    // so it has to be refused by its type and not by reading it through.
    const Case cases[] = {
        {R"({"sever": "http://x"})", {}, "unknown setting \"sever\""},
        {"{", {}, SettingsFile().string()},
        {nullptr, {"--server", "ftp://example.org"}, "'ftp://example.org' is not an http"},
        {nullptr,
         {"--settings", named.string()},
         "cannot read the settings file '" + named.string()},
        {nullptr, {"--app-version", "1 2"}, "the version '1 2'"},
        {nullptr, {"--server", "http://:80"}, "'http://:80' is not an http"},
        {nullptr, {"--server", "http://[::1"}, "'http://[::1' is not an http"},
        {nullptr, {"--settings", "/dev/zero"}, "'/dev/zero' is not a regular file"},
        {nullptr, {"--room-server", "rooms.example.org"}, "'rooms.example.org' is not HOST:PORT"},
        {R"({"roomServer": "127.0.0.1:0"})", {}, "\"roomServer\": the room server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.file) {
            Write(SettingsFile(), c.file);
        } else {
            // A file left by an earlier case would stop the game with its own message before the
            // option under test counted. Removing a file that isn't there is no error, so null
            // cases can follow one another.
            fs::remove(SettingsFile());
        }
        const Outcome run = Run("show\n", c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(Has(run.err, c.message)) << run.err;
        // The script's "show" would have printed something, so empty output means the game stopped
        // before running it. The missing preferences file shows that nothing was stored either.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(Prefs()));
    }
}

TEST_F(ServicesAppTest, TheNewsButtonAndAGiftCodeWorkAgainstTheServer) {
    testing_support::GameServer server;
    ASSERT_TRUE(server.running());
    // The answers are set before the game starts, because it asks for the news flag without being
    // told to. The answer "1" is what the wait for the News button relies on.
    server.Answer("/ios/tundrak_settings.php", 200, "1");
    server.Answer("/ios/tundrak.php", 200, "GOLD:250");
    Session game(dir_, {"--prefs", Prefs(), "--language", "English", "--server", server.base(),
                        "--app-version", "105"});
    ASSERT_TRUE(game.started());
    game.Send(kToMainMenu);
    // The reply arrives after an unknown number of frames, so the page is listed again and again
    // until the button is there.
    ASSERT_TRUE(game.RepeatUntil("frames 5\nshow\n", "button  Canvas/Pages/MainMenu/News"))
        << game.Output();
    game.Send("tap News\n");

    std::string taps = kToSettings;
    for (int i = 0; i < 7; ++i) taps += "tap Canvas/Pages/Settings/Title\n";
    // The code holds characters with a meaning in a query string (&, space, #) and a letter of two
    // UTF-8 bytes, so a missing escape would cut or change it.
    game.Send(taps + "type Canvas/Dialogs/EnterCodeDialog/Code \"a&b #\xC3\xA7\"\n" +
              "tap Submit\ntap Close\n");
    // The leading line break keeps a longer key that ends in "gold" from matching.
    ASSERT_TRUE(game.RepeatUntil("frames 5\nprefs\n", "\ngold int 250\n")) << game.Output();
    game.Send("quit\n");
    EXPECT_EQ(game.Close(), 0);

    EXPECT_TRUE(Has(game.Output(), "open " + server.base() + "/tundrak_news.php\n"));
    // The ping and the news flag go out together, in either order.
    std::vector<std::string> targets = server.targets();
    ASSERT_EQ(targets.size(), 3u);
    // Sorting stops before the third entry, which must stay the gift code. A full sort would put
    // "tundrak.php" ahead of "tundrak_settings.php", since '.' sorts before '_', and the order of
    // arrival would be lost.
    std::sort(targets.begin(), targets.begin() + 2);
    EXPECT_EQ(targets[0], "/ios/app.php?id=com.zelvo.tundrak&v=105&os=android");
    EXPECT_EQ(targets[1], "/ios/tundrak_settings.php");
    EXPECT_EQ(targets[2], "/ios/tundrak.php?code=a%26b%20%23%C3%A7");
    // The server's decoded value must equal what was typed, byte for byte.
    EXPECT_EQ(server.codes()[2], "a&b #\xC3\xA7");
}

// Leaving does not wait for the network: the game ends well before the network's own time-outs
// (10 s to connect, 30 s for a reply) could end a request.
TEST_F(ServicesAppTest, QuittingWithRequestsInFlightEndsAtOnce) {
    testing_support::StallServer silent, trickling(true);
    ASSERT_TRUE(silent.running() && trickling.running());
    for (const testing_support::StallServer* stalled : {&silent, &trickling}) {
        std::string script = std::string(kToMainMenu) + kToSettings;
        for (int i = 0; i < 7; ++i) script += "tap Canvas/Pages/Settings/Title\n";
        // "quit" follows "Submit" with no frames asked for in between, so the code's request is
        // still open when the game leaves.
        script += "type Canvas/Dialogs/EnterCodeDialog/Code CODE\ntap Submit\nquit\n";
        const auto start = std::chrono::steady_clock::now();
        const Outcome run = Run(script, {"--server", stalled->base()});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(Has(run.err, "offroad:")) << run.err;
        // The time covers the game's start and the whole script as well as the exit.
        EXPECT_LT(took, 8s);
    }
    // The ping, the news flag and the gift code reached each server, and none was answered.
    const auto end = std::chrono::steady_clock::now() + 2s;
    // The game may be gone before a server has counted its last connection, so the counts get up
    // to two seconds to reach three. The loop ends early once both have.
    while ((silent.accepted() < 3 || trickling.accepted() < 3) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(silent.accepted(), 3);
    EXPECT_EQ(trickling.accepted(), 3);
}

}  // namespace
