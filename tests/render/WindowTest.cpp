// The window draws what the scenes hold: measured on screenshots of the game's own content under
// a display (Xvfb with Mesa's software renderer in CI); without a display the tests skip.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/render/SceneRenderer.h"

// SDL's D-Bus connection and Mesa's driver keep allocations to the end of the process; with no
// symbols for the driver they cannot be suppressed one by one, so the sanitizer build checks
// leaks in the other test programs only.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace {

using engine::Color;
using engine::GameObject;
using render::UiRect;

struct Pixel {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void SetUp() override {
        if (!render::WindowFrontEnd::DisplayAvailable()) GTEST_SKIP() << "no display";
        engine::Engine::Reset();
        engine::Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        render::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.screenshot = "unused.png";  // no audio, no waiting for the display
        window_ = std::make_unique<render::WindowFrontEnd>(options);
        std::string error;
        ASSERT_TRUE(window_->Open(error)) << error;
    }
    void TearDown() override {
        window_.reset();
        engine::Engine::Reset();
        engine::Resources::UnloadAll();
        engine::PlayerPrefs::Use(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->HandleEvents();
            engine::Engine::Step();
        }
        window_->Render();
        pixels_ = window_->ReadPixels();
    }
    // Screen points count from the lower left, rows of the picture from the top.
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    static bool Near(Pixel p, Color c, int tolerance = 3) {
        return std::abs(p.r - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
               std::abs(p.g - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
               std::abs(p.b - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
    }
    // Share of the pixels in the rectangle (or outside it) that are nearly white.
    double BrightShare(const UiRect& r, bool inside) const {
        long bright = 0, all = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (r.Contains({x + 0.5f, y + 0.5f}) != inside) continue;
                const Pixel p = At(x, y);
                ++all;
                if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
            }
        return all ? static_cast<double>(bright) / static_cast<double>(all) : 0.0;
    }
    const UiRect& RectOf(const std::string& path) {
        GameObject* go = nullptr;
        for (int i = 0; !go && i < engine::SceneManager::sceneCount(); ++i)
            go = engine::SceneManager::GetSceneAt(i)->Find(path);
        EXPECT_NE(go, nullptr) << path;
        const UiRect* r = go ? window_->layout().RectOf(go) : nullptr;
        EXPECT_NE(r, nullptr) << path << " is not on screen";
        static const UiRect none;
        return r ? *r : none;
    }
    void Click(engine::Vector2 p) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(kHeight - p.y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }

    std::unique_ptr<engine::PreferencesStore> store_;
    std::unique_ptr<render::WindowFrontEnd> window_;
    std::vector<uint8_t> pixels_;
};

TEST_F(WindowTest, SplashTitleIsDrawnWhereItsRectStandsOnTheClearedScreen) {
    engine::SceneManager::LoadScene("Splash");
    Frames(2);
    const UiRect title = RectOf("Canvas/Title");
    EXPECT_GT(BrightShare(title, true), 0.02);
    EXPECT_LT(BrightShare(title, false), 0.0005);
    for (auto [x, y] : {std::pair{5, 5}, {kWidth - 5, kHeight - 5}, {100, kHeight / 2}})
        EXPECT_TRUE(Near(At(x, y), render::SceneRenderer::kNoCameraColor)) << x << "," << y;
}

TEST_F(WindowTest, MainMenuShowsItsTitleAndButtonsAndAClickOpensThePage) {
    engine::SceneManager::LoadScene("Splash");
    Frames(25);
    // The title's rectangle spans the page; the word is a small part of it.
    const UiRect title = RectOf("Canvas/Pages/MainMenu/Title");
    EXPECT_GT(BrightShare(title, true), 0.01);
    const UiRect dealership = RectOf("Canvas/Pages/MainMenu/Dealership");
    ASSERT_GT(dealership.w, 100.0f);
    Color button;
    ASSERT_TRUE(engine::ColorUtility::TryParseHtmlString("#2D6CB5", button));
    // The button's face, away from its label.
    EXPECT_TRUE(
        Near(At(static_cast<int>(dealership.x + 6), static_cast<int>(dealership.y + 6)), button));

    Click(dealership.center());
    Frames(62);
    GameObject* page =
        engine::SceneManager::GetSceneByName("Garage")->Find("Canvas/Pages/Dealership");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->activeInHierarchy());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Garage")
                     ->Find("Canvas/Pages/MainMenu")
                     ->activeSelf());
}

TEST_F(WindowTest, VehicleBodyCoversItsProjectedCentreAndTheSkyIsTheCameraColour) {
    engine::SceneManager::LoadScene("Pickup");
    Frames(3);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    GameObject* body = engine::SceneManager::GetSceneByName("Pickup")->Find("Pickup/body");
    ASSERT_NE(body, nullptr);
    auto* filter = body->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    const engine::Vector3 centre = camera->WorldToScreenPoint(
        body->transform()->TransformPoint(filter->sharedMesh->boundsCenter()));
    ASSERT_GT(centre.z, 0.0f);
    int red = 0, all = 0;
    for (int dy = -12; dy <= 12; dy += 3)
        for (int dx = -12; dx <= 12; dx += 3) {
            const Pixel p = At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
            ++all;
            // The body colour is a red (#B02A1E), lit and shaded.
            if (p.r > 25 && p.r > 2 * p.g && p.r > 2 * p.b) ++red;
        }
    EXPECT_GE(red, all * 9 / 10) << red << " of " << all;
    for (auto [x, y] : {std::pair{5, 5}, {kWidth - 5, kHeight - 5}, {5, kHeight - 5}})
        EXPECT_TRUE(Near(At(x, y), camera->backgroundColor)) << x << "," << y;
}

// A flat field seen from straight above under a white sun: each quarter of its 2 x 2 ground grid
// shows its own colour, scaled by one light level for all channels and all quarters.
TEST_F(WindowTest, TerrainShowsItsGroundTextureGridAsColours) {
    auto data = std::make_shared<engine::TerrainData>();
    data->heightmapResolution = 9;
    data->size = {20.0f, 2.0f, 20.0f};
    data->heights.assign(81, 0.0f);
    data->alphamapResolution = 2;
    data->textureIndices = {0, 1, 2, 3};  // rows along z: (x0 z0), (x1 z0), (x0 z1), (x1 z1)
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->transform()->SetPosition({-10.0f, 0.0f, -10.0f});
    terrain->AddComponent<engine::TerrainCollider>()->terrainData = data;
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->SetPosition({0.0f, 12.0f, 0.0f});
    eye->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->intensity = 0.6f;
    engine::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1.0f});
    Frames(1);
    const Color ground[] = {
        {0.33f, 0.52f, 0.22f}, {0.50f, 0.38f, 0.25f}, {0.52f, 0.52f, 0.50f}, {0.30f, 0.22f, 0.14f}};
    const engine::Vector3 centres[] = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 p = camera->WorldToScreenPoint(centres[i]);
        const Pixel px = At(static_cast<int>(p.x), static_cast<int>(p.y));
        const Color c = ground[i];
        for (auto [seen, colour] : {std::pair{px.r, c.r}, {px.g, c.g}, {px.b, c.b}})
            EXPECT_NEAR(seen / 255.0, colour * 0.8, 0.02) << "quarter " << i;
    }
}

// A skinned box whose one blend shape moves it 4 m to the right: at weight 0 it stands at the
// origin, at 100 it has moved, and back at 0 it returns.
TEST_F(WindowTest, SkinnedMeshFollowsItsBlendShapeWeights) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                       1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    mesh->blendShapeNames = {"Shift"};
    mesh->blendShapeDeltas = {std::vector<engine::Vector3>(8, {4, 0, 0})};
    auto material = std::make_shared<engine::Material>();
    material->SetColor({1, 0, 0, 1});
    GameObject* box = GameObject::Create("Box");
    auto* skin = box->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->SetSharedMaterial(material);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->SetPosition({0.0f, 0.0f, -12.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    auto redAt = [&](engine::Vector3 world) {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        const Pixel px = At(static_cast<int>(p.x), static_cast<int>(p.y));
        return px.r > 40 && px.r > 3 * px.g && px.r > 3 * px.b;
    };
    for (float weight : {0.0f, 100.0f, 0.0f}) {
        skin->SetBlendShapeWeight(0, weight);
        Frames(1);
        EXPECT_EQ(redAt({0, 0, 0}), weight == 0.0f) << weight;
        EXPECT_EQ(redAt({4, 0, 0}), weight == 100.0f) << weight;
    }
}

TEST(WindowFrontEnd, SizesAreWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    for (const Case& c :
         {Case{"1280x720", true, 1280, 720}, Case{"1x1", true, 1, 1}, Case{"0x720", false, 0, 0},
          Case{"1280", false, 0, 0}, Case{"x720", false, 0, 0}, Case{"12a0x720", false, 0, 0},
          Case{"99999x720", false, 0, 0}, Case{"-5x5", false, 0, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(render::WindowFrontEnd::ParseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::pair(w, h), std::pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(WindowScreenshot, OffroadSavesThePngOfTheFrameAndExits) {
    if (!render::WindowFrontEnd::DisplayAvailable()) GTEST_SKIP() << "no display";
    const auto dir = std::filesystem::temp_directory_path() / "offroad-shot-test";
    std::filesystem::create_directories(dir);
    const auto png = dir / "splash.png";
    std::filesystem::remove(png);
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(OFFROAD_BINARY) +
                                " --prefs " + (dir / "prefs.sqlite").string() +
                                " --window 320x180" + " --screenshot " + png.string() +
                                " --frames 2 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(png, std::ios::binary);
    char head[24] = {};
    in.read(head, sizeof head);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // The IHDR chunk holds the size, big-endian.
    auto be = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) |
               static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be(16), 320);
    EXPECT_EQ(be(20), 180);
    std::filesystem::remove_all(dir);
}

}  // namespace
