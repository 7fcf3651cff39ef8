/*
 * Drives the component that reports the app's identifier and version, against loopback servers and
 * a virtual clock. Adding the component sends nothing by itself: the request starts in the next
 * frame, which Settle or RunUntil runs. The static firstRun decides whether a later start asks
 * again. It stays true after a failure or the loss of the object, and turns false after an answer
 * or a time-out. Engine::Reset makes it true again, so the loops here reset before each round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ServerAppSettings.h"
#include "tests/services/ServicesFixture.h"

using engine::Engine;
using engine::WebRequest;

namespace {

constexpr char kPing[] = "/ios/app.php";

class ServerAppSettingsTest : public ServicesTest {
protected:
    // One start of the ping's component; true once its request is over.
    static ServerAppSettings* StartPing() { return Add<ServerAppSettings>("Ping"); }
};

TEST_F(ServerAppSettingsTest, ThePingCarriesTheIdentifierAndVersionInItsQuery) {
    struct Case {
        const char* identifier;
        const char* version;
        const char* target;
    };
    // A null identifier or version leaves the default in place, so the first row checks the
    // defaults themselves.
    const Case cases[] = {
        {nullptr, nullptr, "/ios/app.php?id=com.zelvo.tundrak&v=1&os=android"},
        {"com.example.rally", "105", "/ios/app.php?id=com.example.rally&v=105&os=android"},
        // Query characters in either value stay inside it.
        {"1#x", "2&os=ios", "/ios/app.php?id=1%23x&v=2%26os%3Dios&os=android"},
        {"a&v=9", "1?%", "/ios/app.php?id=a%26v%3D9&v=1%3F%25&os=android"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Engine::Reset();
        // The server address is an AppSettings value as well, so it is set again after the
        // defaults come back.
        AppSettings::RestoreDefaults();
        UseServer(server.base());
        std::string error;
        if (c.identifier) {
            ASSERT_TRUE(AppSettings::SetApplicationIdentifier(c.identifier, error));
        }
        if (c.version) {
            ASSERT_TRUE(AppSettings::SetVersion(c.version, error));
        }
        // The server keeps its list of targets across the cases, so each case counts from where
        // the last one ended.
        const size_t before = server.targets().size();
        ServerAppSettings* ping = StartPing();
        // Still true here because no frame has run since the component was added.
        ASSERT_TRUE(ServerAppSettings::firstRun);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(server.targets().size(), before + 1);
        EXPECT_EQ(server.targets().back(), c.target);
        // The component keeps the version as it was set; only the query is escaped. For "1?%" the
        // field holds "1?%" while the URL carries 1%3F%25.
        EXPECT_EQ(ping->version, c.version ? c.version : "1");
        EXPECT_FALSE(ServerAppSettings::firstRun);
    }
}

TEST_F(ServerAppSettingsTest, AnAnsweredPingIsNotSentAgainInThisRun) {
    server.Answer(kPing, 200, "anything");
    StartPing();
    ASSERT_TRUE(Settle());
    StartPing();
    // Settle would return after one frame with no request live, which proves little. Frames spread
    // over 100 ms give an unwanted ping time to reach the server and be counted.
    RunFor(20, std::chrono::milliseconds(100));
    EXPECT_EQ(server.targets().size(), 1u);
    EXPECT_FALSE(ServerAppSettings::firstRun);
    // A new run of the process pings again.
    Engine::Reset();
    EXPECT_TRUE(ServerAppSettings::firstRun);
}

TEST_F(ServerAppSettingsTest, AFailedPingIsSentAgainAtTheNextStart) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        Engine::Reset();
        Fail(failure, kPing, "no");
        StartPing();
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(ServerAppSettings::firstRun);

        // The refused case left the address on a closed port, so it must point back at the server
        // before the retry.
        UseServer(server.base());
        server.Answer(kPing, 200, "");
        // A 404 or 500 was recorded by the server but a refused connection never reached it, so
        // the count is read, not assumed.
        const size_t before = server.targets().size();
        StartPing();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(server.targets().size(), before + 1);
        EXPECT_FALSE(ServerAppSettings::firstRun);
    }
    // A reply longer than a ping's answer can be, up to just under the network's cap, fails it.
    Engine::Reset();
    UseServer(server.base());
    server.Answer(kPing, 200, std::string(WebRequest::kMaxResponseBytes - 64, 'x'));
    StartPing();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ServerAppSettings::firstRun);
}

// Counted in game time (scaled), however little real time the frames take.
TEST_F(ServerAppSettingsTest, APingWithoutAnAnswerIsAbandonedAfterFiveSecondsOfGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        testing_support::StallServer silent;
        ASSERT_TRUE(silent.running());
        Engine::Reset();
        engine::Time::SetTimeScale(scale);
        UseServer(silent.base());
        StartPing();
        Engine::Step();
        // Taken right after the frame that starts the ping and before RunUntil, whose frames also
        // advance game time and count towards the limit.
        const float start = engine::Time::time();
        ASSERT_TRUE(RunUntil([&] { return silent.accepted() == 1; }));
        while (engine::Time::time() - start < 4.9f) Engine::Step();
        // At scale 1 the limit of 5 s is 300 frames of 1/60 s, at scale 0.5 it is 600. Checking at
        // 4.9 and 5.1 s brackets it in both.
        EXPECT_EQ(WebRequest::LiveCount(), 1) << "given up before 5 s";
        EXPECT_TRUE(ServerAppSettings::firstRun);

        while (engine::Time::time() - start < 5.1f) Engine::Step();
        EXPECT_EQ(WebRequest::LiveCount(), 0) << "still waiting after 5 s";
        // Unlike a failure, a time-out uses up this run's ping, so the second start below opens no
        // connection.
        EXPECT_FALSE(ServerAppSettings::firstRun);
        // The transfer was ended, not left to run out.
        EXPECT_TRUE(RunUntil([&] { return silent.closedByClient() == 1; }));
        StartPing();
        RunFor(10, std::chrono::milliseconds(50));
        EXPECT_EQ(silent.accepted(), 1);
    }
}

// A reply still coming in when the time is up is dropped whole: nothing of it is read.
TEST_F(ServerAppSettingsTest, APartReplyAtTheTimeOutIsAbandoned) {
    testing_support::StallServer trickling(true, "0123456789");
    UseServer(trickling.base());
    StartPing();
    ASSERT_TRUE(RunUntil([&] { return trickling.accepted() == 1; }));
    // 305 frames are about 5.08 s of game time, just past the limit, while the ten-byte reply
    // needs far more real time than this to arrive.
    RunFor(305, std::chrono::milliseconds(1500));  // a byte or two has come
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    EXPECT_FALSE(ServerAppSettings::firstRun);
    EXPECT_TRUE(RunUntil([&] { return trickling.closedByClient() == 1; }));
}

TEST_F(ServerAppSettingsTest, ThePingEndsWithItsObject) {
    testing_support::StallServer silent;
    UseServer(silent.base());
    ServerAppSettings* ping = StartPing();
    ASSERT_TRUE(RunUntil([&] { return silent.accepted() == 1; }));
    engine::Destroy(ping->gameObject());
    Engine::Step();
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    // Losing the object is neither an answer nor a time-out, so a later start may still ping.
    EXPECT_TRUE(ServerAppSettings::firstRun);
    EXPECT_TRUE(RunUntil([&] { return silent.closedByClient() == 1; }));
}

}  // namespace
