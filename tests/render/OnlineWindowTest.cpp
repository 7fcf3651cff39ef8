// The online room in the window: the drive joined to a real `roomserver` on a loopback port of
// its own, where another player (a bare client of the service) has a green Pickup 10 m ahead of
// the spawn point, published and streamed. The copy is drawn where it stands, in its owner's
// paint, with the owner's name over it. The picture is kept as online-room.png in the test's
// folder (OFFROAD_KEEP_SCREENSHOTS names a folder to copy it to).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/AppSettings.h"
#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "core/SaveSystem.h"
#include "driving/VehicleSpawner.h"
#include "garage/OwnedVehicles.h"
#include "multiplayer/PlayerNetwork.h"
#include "multiplayer/PublishedBuild.h"
#include "multiplayer/RoomNetworkManager.h"
#include "multiplayer/StateRecord.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/render.h"
#include "tests/roomserver/RoomServiceFixture.h"

extern "C" int __lsan_is_turned_off();

namespace {

using engine::GameObject;

constexpr int kWidth = 1280, kHeight = 720;

TEST(OnlineWindow, AnotherPlayersVehicleIsDrawnInItsPaintWithItsNameOverIt) {
    if (!render::WindowFrontEnd::DisplayAvailable()) GTEST_SKIP() << "no display";
    const auto folder = room_testing::ScratchFolder("offroad-online-window");
    room_testing::RoomService service(folder);
    ASSERT_TRUE(service.up());

    // The other player: in the room first, named, its green Pickup published and streaming.
    engine::RoomClient rival;
    ASSERT_TRUE(rival.Connect(service.Settings()));
    ASSERT_TRUE(room_testing::Pump({&rival}, [&] { return rival.inLobby(); }));
    rival.JoinOrCreateRoom("Room", 5);
    ASSERT_TRUE(room_testing::Pump({&rival}, [&] { return rival.inRoom(); }));
    rival.SetLocalPlayerName("Rival");
    MultiplayerDataVB look;
    look.bodyColor = "#20C040";
    rival.SetLocalPlayerProperties(published_build::Write(look, {}));
    const engine::NetVector3 at{0.0f, 0.7f, 12.0f};
    rival.Instantiate("Pickup", at, {0, 0, 0, 1});
    rival.OnWriteState = [&](const engine::NetObject&, engine::StateStream& stream) {
        VehicleStreamState s;
        s.position = at;
        s.rotation = {0, 0, 0, 1};
        s.lightsOn = true;
        for (auto& w : s.wheels) w = {0, 0, 0, 1};
        s.trailerPosition = at;
        s.trailerRotation = {0, 0, 0, 1};
        state_record::Write(stream, s, {});
    };
    ASSERT_TRUE(room_testing::Pump({&rival}, [&] { return !rival.Objects().empty(); }));

    // This player: a bought Pickup, in the drive of the public room.
    engine::Engine::Reset();
    engine::Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
    auto store = engine::PreferencesStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    render::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.screenshot = "unused.png";
    auto window = std::make_unique<render::WindowFrontEnd>(options);
    std::string error;
    ASSERT_TRUE(window->Open(error)) << error;
    ASSERT_TRUE(AppSettings::SetRoomServer("127.0.0.1:" + std::to_string(service.port()), error))
        << error;
    GameObject* shown = engine::Instantiate(engine::Resources::LoadPrefab("MainVehicles/Pickup"));
    OwnedVehicles::BuyVehicle(0, VehicleType::Truck, "Pickup", shown->GetComponent<DefaultData>(),
                              shown->transform());
    engine::Destroy(shown);
    SaveSystem::SetUsername("Me");
    engine::PlayerPrefs::EndFrame();
    GamePlayData::current.mode = GameMode::PublicRoom;
    GamePlayData::current.terrain = 0;
    GamePlayData::current.vehicle = 0;
    engine::SceneManager::LoadScene("Game");

    const auto frame = [&] {
        window->HandleEvents();
        engine::Engine::Step();
        rival.Service();
    };
    PlayerNetwork* copy = nullptr;
    for (int i = 0; i < 1200 && !(copy && copy->rebuilds > 0 && copy->counter > 60); ++i) {
        frame();
        copy = nullptr;
        if (RoomNetworkManager* m = RoomNetworkManager::instance.Get())
            for (const auto& [id, object] : rival.Objects())
                if (PlayerNetwork* pn = m->Vehicle(id); pn && !pn->isMine) copy = pn;
    }
    ASSERT_NE(copy, nullptr) << "no copy of the other player's vehicle";
    ASSERT_GT(copy->rebuilds, 0);
    for (int i = 0; i < 90; ++i) frame();  // the camera behind the own vehicle, the copy eased in
    EXPECT_NEAR(copy->transform()->position().z, at.z, 0.2f);
    EXPECT_EQ(copy->playerName, "Rival");
    window->Render();
    const std::vector<uint8_t> pixels = window->ReadPixels();
    const auto png = folder / "online-room.png";
    ASSERT_TRUE(render::PngWriter::Write(png.string(), kWidth, kHeight, pixels));
    if (const char* keep = std::getenv("OFFROAD_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                   std::filesystem::copy_options::overwrite_existing);

    // The label stands over the copy on the screen, and the copy's green body under it.
    GameObject* label = copy->userName ? copy->userName->gameObject() : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeInHierarchy());
    const engine::UiRect* rect = window->layout().RectOf(label);
    ASSERT_NE(rect, nullptr);
    const auto pixel = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    int bright = 0, green = 0;
    const int x0 = static_cast<int>(rect->x), x1 = static_cast<int>(rect->x + rect->w);
    const int y0 = static_cast<int>(rect->y), y1 = static_cast<int>(rect->y + rect->h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
                const auto p = pixel(x, y);
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
    for (int y = std::max(0, y0 - 160); y < y0; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && x < kWidth) {
                const auto p = pixel(x, y);
                green += p[1] > p[0] + 40 && p[1] > p[2] + 30;
            }
    EXPECT_GT(bright, 40) << "the name's letters are drawn";
    EXPECT_GT(green, 200) << "the green body stands under its name";

    window.reset();
    engine::Engine::Reset();
    engine::Resources::UnloadAll();
    engine::PlayerPrefs::Use(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
