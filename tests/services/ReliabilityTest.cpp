// Servers that never answer or answer a byte a second hold no frame back: the frame loop polls
// the requests and never waits for one, however many are in flight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "services/CodeSubmit.h"
#include "services/ServerAppSettings.h"
#include "services/ServerSettings.h"
#include "tests/services/ServicesFixture.h"

using engine::Engine;
using engine::WebRequest;
using testing_support::StallServer;

namespace {

class ReliabilityTest : public ServicesTest {};

TEST_F(ReliabilityTest, StalledServersHoldNoFrameBack) {
    StallServer silent, trickling(true, "gold:1234567890");
    ASSERT_TRUE(silent.running() && trickling.running());
    // Ten requests at once: the ping, the news flag and eight gift codes, half of them on each.
    UseServer(silent.base());
    Add<ServerAppSettings>("Ping");
    UseServer(trickling.base());
    Add<Tundrak::ServerSettings>("Flag");
    auto* codes = Add<CodeSubmit>("Codes");
    codes->response = engine::GameObject::Create("Response")->AddComponent<engine::Text>();
    for (int i = 0; i < 8; ++i) {
        UseServer(i % 2 ? silent.base() : trickling.base());
        codes->SendToServer("CODE" + std::to_string(i));
    }
    UseServer(silent.base());
    Engine::Step();  // the ping and the flag start
    ASSERT_EQ(WebRequest::LiveCount(), 10);
    ASSERT_TRUE(RunUntil([&] { return silent.accepted() + trickling.accepted() == 10; }));

    // Two seconds of frames over two seconds of real time: bytes trickle in meanwhile, and no
    // request is over. A frame that waited for a reply would have waited for the whole reply
    // (15 s) or for the network's own time-out.
    const int before = engine::Time::frameCount();
    RunFor(120, std::chrono::milliseconds(2000));
    EXPECT_EQ(engine::Time::frameCount(), before + 120);
    EXPECT_EQ(WebRequest::LiveCount(), 10);
    EXPECT_EQ(codes->response->text, "");
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_TRUE(ServerAppSettings::firstRun);

    // Leaving ends every transfer at once.
    Engine::Reset();
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    EXPECT_TRUE(
        RunUntil([&] { return silent.closedByClient() + trickling.closedByClient() == 10; }));
}

}  // namespace
