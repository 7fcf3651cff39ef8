#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetSink hands back the sink it replaces, which TearDown puts back. Messages below or
        // above the warning level are dropped.
        previousSink_ = Debug::SetSink([this](LogLevel level, const std::string& message) {
            if (level == LogLevel::Warning) warnings_.push_back(message);
        });
        Application::SetURLOpener([this](const std::string& url) { opened_.push_back(url); });
        // The record of links is shared by the whole process, so links from an earlier test must
        // not show up in this one.
        Application::ClearOpenedURLs();
    }
    void TearDown() override {
        // The opener and the sink capture this fixture, so both must be gone before it is
        // destroyed.
        Application::SetURLOpener(nullptr);
        Application::ClearOpenedURLs();
        Debug::SetSink(previousSink_);
    }

    Debug::Sink previousSink_;
    std::vector<std::string> warnings_;
    std::vector<std::string> opened_;
};

TEST_F(ApplicationTest, OpenURLRecordsEveryLinkAndHandsItToTheOpener) {
    Application::OpenURL("http://example.invalid/policy.html");
    // OpenURL does not filter by scheme: the file link is recorded and handed on like the others.
    // The filter sits in OpenWithSystem.
    Application::OpenURL("file:///etc/passwd");
    Application::OpenURL("mailto:help@example.invalid?subject=&body=");
    const std::vector<std::string> expected = {
        "http://example.invalid/policy.html",
        "file:///etc/passwd",
        "mailto:help@example.invalid?subject=&body=",
    };
    EXPECT_EQ(Application::OpenedURLs(), expected);
    EXPECT_EQ(opened_, expected);

    Application::ClearOpenedURLs();
    EXPECT_TRUE(Application::OpenedURLs().empty());
}

TEST_F(ApplicationTest, ReplacingTheOpenerRedirectsLaterLinks) {
    std::vector<std::string> second;
    Application::OpenURL("https://a.invalid");
    Application::SetURLOpener([&second](const std::string& url) { second.push_back(url); });
    Application::OpenURL("https://b.invalid");
    EXPECT_EQ(opened_, std::vector<std::string>{"https://a.invalid"});
    EXPECT_EQ(second, std::vector<std::string>{"https://b.invalid"});
    // The record spans both openers, though each opener saw just the link opened while it was set.
    EXPECT_EQ(Application::OpenedURLs().size(), 2u);
}

TEST_F(ApplicationTest, SystemOpenerPassesOnlyKnownSchemesToXdgOpen) {
    // Schemes match whole and without regard to case. The near misses guard against looser
    // matching: httpx would pass a prefix test, a leading space or dash spoils the scheme, and
    // http without a colon has none.
    const std::pair<std::string, bool> cases[] = {
        {"http://example.invalid/terms.html", true},
        {"https://example.invalid", true},
        {"HTTPS://example.invalid", true},
        {"mailto:help@example.invalid?subject=&body=", true},
        {"MailTo:help@example.invalid", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tel:123", false},
        {"httpx://example.invalid", false},
        {" http://example.invalid", false},
        {"-http://example.invalid", false},
        {"/policy.html", false},
        {"http", false},
        {":http", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        std::vector<std::vector<std::string>> spawned;
        // A refused link must give exactly one warning, so those of the previous row are cleared.
        warnings_.clear();
        const bool handed =
            Application::OpenWithSystem(url, [&](const std::vector<std::string>& argv) {
                spawned.push_back(argv);
                return true;
            });
        EXPECT_EQ(handed, allowed);
        EXPECT_EQ(Application::IsSystemScheme(url), allowed);
        if (allowed) {
            ASSERT_EQ(spawned.size(), 1u);
            // The link is passed on unchanged as a single argument, with HTTPS or MailTo still in
            // their given case.
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
            EXPECT_TRUE(warnings_.empty());
        } else {
            EXPECT_TRUE(spawned.empty());
            ASSERT_EQ(warnings_.size(), 1u);
            EXPECT_NE(warnings_[0].find(url), std::string::npos);
        }
    }
}

TEST_F(ApplicationTest, SystemOpenerWarnsWhenTheSpawnFails) {
    // The scheme is an allowed one, so the refusal and the warning can come only from the failed
    // spawn.
    const bool handed = Application::OpenWithSystem(
        "https://example.invalid", [](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(handed);
    EXPECT_EQ(warnings_.size(), 1u);
}

// States of the processes whose parent is this one, read from /proc.
std::vector<char> ChildStates() {
    std::vector<char> states;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes have no stat file, and a process may end after being
        // listed; both are skipped.
        if (!std::getline(stat, line)) continue;
        // The program name stands in parentheses and may itself hold spaces or parentheses, so the
        // fields are read after the last one. From "42 (a) b) S 7" that leaves state S and parent
        // 7.
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 4 > line.size()) continue;
        std::string state, parent;
        std::istringstream rest(line.substr(close + 1));
        rest >> state >> parent;
        // A child that has exited but not been waited for still has its entry here, with state Z,
        // so it counts as left behind.
        if (parent == self) states.push_back(state.empty() ? '?' : state[0]);
    }
    return states;
}

TEST_F(ApplicationTest, SpawnDetachedRunsTheProgramAndReapsIt) {
    // The process id keeps test runs going on at the same time from sharing the marker file.
    const std::filesystem::path marker = std::filesystem::temp_directory_path() /
                                         ("offroad-spawn-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(marker);

    ASSERT_TRUE(Application::SpawnDetached({"touch", marker.string()}));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // A true result means the program started, not that it finished, so the loop polls for both
    // the file and the reaping, for five seconds at the longest.
    while (std::chrono::steady_clock::now() < deadline &&
           (!std::filesystem::exists(marker) || !ChildStates().empty())) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(ChildStates().empty()) << "child left behind";
    std::filesystem::remove(marker);
}

TEST_F(ApplicationTest, SpawnDetachedReportsAProgramThatCannotStart) {
    EXPECT_FALSE(Application::SpawnDetached({"offroad-no-such-program"}));
    EXPECT_FALSE(Application::SpawnDetached({}));
}

}  // namespace
}  // namespace engine
