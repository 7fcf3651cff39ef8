/*
 * Checks the component that asks the server for one number and raises ShowNews when that number is
 * 1. Each test prepares a server, adds the component or loads a scene holding it, and runs frames
 * until the request is over. Results are read from the component's isSet and showNews and from a
 * counter fed by the event. The counter outlives the world, so SetUp clears it, and a test that
 * resets the engine registers the listener again.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/EventManager.h"
#include "core/Events.h"
#include "services/ServerSettings.h"
#include "tests/services/ServicesFixture.h"

using engine::Engine;
using engine::WebRequest;
using Tundrak::ServerSettings;

namespace {

constexpr char kFlag[] = "/ios/tundrak_settings.php";

int shown = 0;
void CountNews() {
    ++shown;
}

class ServerSettingsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        shown = 0;
        EventManager::StartListening(events::ShowNews, &CountNews);
    }
    // A news flag that asks, and whose request changes nothing; then it goes.
    void AskAndExpectNoChange() {
        // The caller prepares the server first. isSet is what tells a failed request from a valid
        // reply of "0", since showNews is 0 after both.
        ServerSettings* flag = Add<ServerSettings>("Flag");
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(flag->isSet);
        EXPECT_EQ(flag->showNews, 0);
        EXPECT_EQ(shown, 0);
        engine::Destroy(flag->gameObject());
        Engine::Step();
    }
};

TEST_F(ServerSettingsTest, OnlyTheReplyOneRaisesShowNews) {
    struct Case {
        const char* reply;
        int showNews;
    };
    // The whole reply must be one int with at most one sign, spaces around it allowed; otherwise
    // it counts as 0. So "1.0" and "+-1" give 0, as does 99999999999, which does not fit an int.
    // Such replies still set isSet.
    const Case cases[] = {
        {"1", 1}, {" 1", 1},  {"1\n", 1}, {"0", 0},   {"2", 2},   {"yes", 0},
        {"", 0},  {"1.0", 0}, {"+1", 1},  {"-1", -1}, {"+-1", 0}, {"99999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.reply + "\"");
        shown = 0;
        server.Answer(kFlag, 200, c.reply);
        ServerSettings* flag = Add<ServerSettings>("Flag");
        ASSERT_TRUE(Settle());
        EXPECT_EQ(server.targets().back(), kFlag);
        EXPECT_TRUE(flag->isSet);
        EXPECT_EQ(flag->showNews, c.showNews);
        // "2" and "-1" are stored as they are but raise nothing; only exactly 1 does.
        EXPECT_EQ(shown, c.showNews == 1 ? 1 : 0);
        engine::Destroy(flag->gameObject());
        Engine::Step();
    }
}

TEST_F(ServerSettingsTest, AFailedRequestChangesNothing) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        Fail(failure, kFlag, "1");
        AskAndExpectNoChange();
    }
}

// A reply longer than one number can be, up to just under the network's 16 MB cap, fails the
// request as it comes in; one redirected to another server fails too.
TEST_F(ServerSettingsTest, AnOverlongOrRedirectedReplyChangesNothing) {
    testing_support::GameServer elsewhere;
    ASSERT_TRUE(elsewhere.running());
    elsewhere.Answer(kFlag, 200, "1");
    // Trailing blanks are accepted in a short reply, so both texts would read as 1 if their length
    // were not refused. The second is just one byte over kMaxReplyBytes.
    const std::string huge = "1" + std::string(WebRequest::kMaxResponseBytes - 64, ' ');
    const std::string longer = "1" + std::string(ServerSettings::kMaxReplyBytes, ' ');
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        if (c == 2) {
            // The other server would answer "1", so following the redirect would show up in the
            // counter as well as in its targets.
            server.Redirect(kFlag, elsewhere.base() + kFlag);
        } else {
            server.Answer(kFlag, 200, c == 0 ? huge : longer);
        }
        AskAndExpectNoChange();
    }
    EXPECT_TRUE(elsewhere.targets().empty());
}

TEST_F(ServerSettingsTest, EachInstanceAsksOnce) {
    server.Answer(kFlag, 200, "1");
    Add<ServerSettings>("Flag");
    ASSERT_TRUE(Settle());
    // The scene loads again: a new instance asks again.
    Engine::Reset();
    // Registered before the new instance asks. The counter is not cleared in between, so 2 means
    // one event from each instance.
    EventManager::StartListening(events::ShowNews, &CountNews);
    Add<ServerSettings>("Flag");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.targets().size(), 2u);
    EXPECT_EQ(shown, 2);
}

TEST_F(ServerSettingsTest, ARequestWithoutAnAnswerIsAbandonedAfterItsTimeOut) {
    testing_support::StallServer silent;
    UseServer(silent.base());
    ServerSettings* flag = Add<ServerSettings>("Flag");
    ASSERT_TRUE(RunUntil([&] { return silent.accepted() == 1; }));
    // timeOut is in seconds and a frame is 1/60 s: a value of 5 would make 300 frames, with the
    // checks after 290 and 310.
    const int frames = static_cast<int>(flag->timeOut * 60);
    Engine::Steps(frames - 10);
    EXPECT_EQ(WebRequest::LiveCount(), 1);
    Engine::Steps(20);
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    EXPECT_FALSE(flag->isSet);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(RunUntil([&] { return silent.closedByClient() == 1; }));
}

TEST_F(ServerSettingsTest, ARequestEndsWhenItsSceneUnloads) {
    testing_support::StallServer silent;
    UseServer(silent.base());
    LoadFixture("services");
    ASSERT_TRUE(ServerSettings::instance);
    ASSERT_TRUE(RunUntil([&] { return silent.accepted() == 1; }));
    EXPECT_EQ(WebRequest::LiveCount(), 1);
    LoadFixture("services_elsewhere");
    // The request must be gone as soon as the other scene has loaded. The server notices the
    // closed connection a little later, so that check waits.
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    EXPECT_TRUE(RunUntil([&] { return silent.closedByClient() == 1; }));
}

}  // namespace
