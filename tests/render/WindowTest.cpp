// The window draws what the scenes hold: measured on screenshots of the game's own content under
// a display (Xvfb with Mesa's software renderer in CI); without a display the tests skip.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "driving/VehicleSpawner.h"
#include "garage/OwnedVehicles.h"
#include "garage/Swivelview.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/render/SceneRenderer.h"
#include "platform/vehicle_physics.h"
#include "tests/render/WindowFixture.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"

// SDL's D-Bus connection and Mesa's driver keep allocations to the end of the process; with no
// symbols for the driver they cannot be suppressed one by one, so the sanitizer build checks
// leaks in the other test programs only.
extern "C" int __lsan_is_turned_off() {
    // A non-zero answer from this hook makes LeakSanitizer skip its check at exit, for the whole
    // program.
    return 1;
}

namespace {

using engine::Color;
using engine::GameObject;
using render::UiRect;

struct Pixel {
    int r, g, b;
};

class WindowTest : public render_testing::WindowFixture {
protected:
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
    // Share of the pixels of the rectangle's whole rows and columns that `match` takes.
    template <class Match>
    double ShareIn(const UiRect& r, Match match) const {
        long n = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++all)
                if (match(At(x, y))) ++n;
        return static_cast<double>(n) / static_cast<double>(std::max(all, 1L));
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
    // The main camera at `position`, turned by `euler`.
    static engine::Camera* Eye(engine::Vector3 position, engine::Vector3 euler) {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition(position);
        eye->transform()->SetEulerAngles(euler);
        return eye->AddComponent<engine::Camera>();
    }
    // A terrain object with its corner at `corner` on `data`.
    static engine::TerrainCollider* Field(std::shared_ptr<engine::TerrainData> data,
                                          engine::Vector3 corner) {
        GameObject* terrain = GameObject::Create("Terrain");
        terrain->transform()->SetPosition(corner);
        auto* collider = terrain->AddComponent<engine::TerrainCollider>();
        collider->terrainData = std::move(data);
        return collider;
    }
    static void Mouse(Uint32 type, engine::Vector2 p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(p.x);
            e.motion.y = static_cast<int>(kHeight - p.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(kHeight - p.y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    void Click(engine::Vector2 p) {
        Mouse(SDL_MOUSEBUTTONDOWN, p);
        Mouse(SDL_MOUSEBUTTONUP, p);
    }
    // The mouse pressed at `from`, moved by `by` over `frames` frames, and let go.
    void Drag(engine::Vector2 from, engine::Vector2 by, int frames) {
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(frames);
            Mouse(SDL_MOUSEMOTION, {from.x + by.x * f, from.y + by.y * f});
            Frames(1);
        }
        Mouse(SDL_MOUSEBUTTONUP, {from.x + by.x, from.y + by.y});
        Frames(1);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // The last frame as `name`.ppm in the folder OFFROAD_SHOTS names, when it names one.
    void Shot(const std::string& name) const {
        const char* dir = std::getenv("OFFROAD_SHOTS");
        if (!dir) return;
        std::ofstream ppm(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (int y = kHeight - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x) {
                const Pixel p = At(x, y);
                for (int c : {p.r, p.g, p.b}) ppm.put(static_cast<char>(c));
            }
    }
    // Red-ish pixels: the needles' colour.
    bool RedAt(int x, int y) const {
        const Pixel p = At(x, y);
        return p.r > 150 && p.g < 90 && p.b < 90;
    }
};

TEST_F(WindowTest, SplashTitleIsDrawnWhereItsRectStandsOnTheClearedScreen) {
    engine::SceneManager::LoadScene("Splash");
    Frames(2);
    const UiRect title = RectOf("Canvas/Title");
    EXPECT_GT(BrightShare(title, true), 0.02);
    // The outside limit is tight: 0.0005 of the 921600 pixels in the picture is about 460, so text
    // drawn away from its rectangle would exceed it.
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

// The vehicle scene's stage: the body's hull where its origin projects, lit on the sides the
// camera sees (a fill reaches what the sun does not), on a drawn ground under the sky.
TEST_F(WindowTest, VehicleBodyIsLitOnItsDrawnGroundUnderTheSky) {
    engine::SceneManager::LoadScene("Pickup");
    Frames(3);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    GameObject* body = engine::SceneManager::GetSceneByName("Pickup")->Find("Pickup/body");
    ASSERT_NE(body, nullptr);
    // The body's origin lies inside its hull, below the windows.
    const engine::Vector3 centre = camera->WorldToScreenPoint(body->transform()->position());
    ASSERT_GT(centre.z, 0.0f);
    int red = 0, all = 0, redSum = 0;
    for (int dy = -8; dy <= 8; dy += 2)
        for (int dx = -8; dx <= 8; dx += 2) {
            const Pixel p = At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
            ++all;
            redSum += p.r;
            // The body colour is a red (#B02A1E), lit and shaded.
            if (p.r > 25 && p.r > 2 * p.g && p.r > 2 * p.b) ++red;
        }
    EXPECT_GE(red, all * 9 / 10) << red << " of " << all;
    EXPECT_GT(redSum / all, 80) << "the side facing the camera is lit, not nearly black";
    for (auto [x, y] : {std::pair{5, kHeight - 5}, {kWidth - 5, kHeight - 5}})
        EXPECT_TRUE(Near(At(x, y), camera->backgroundColor)) << "sky at " << x << "," << y;
    for (auto [x, y] : {std::pair{5, 5}, {kWidth - 5, 5}, {kWidth / 2, 5}}) {
        const Pixel p = At(x, y);
        EXPECT_FALSE(Near(p, camera->backgroundColor, 20)) << "ground at " << x << "," << y;
        EXPECT_LT(std::abs(p.r - p.b), 40) << "a grey ground at " << x << "," << y;
    }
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
    Field(data, {-10.0f, 0.0f, -10.0f});
    engine::Camera* camera = Eye({0.0f, 12.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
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

// A flat field seen from straight above under a sun from the side: a dent pressed into its
// heights (told through the collider, as the mud's deformer does) shows on its slopes, and the
// ground away from it looks as before.
TEST_F(WindowTest, TerrainDrawsTheDentsInItsHeights) {
    auto data = std::make_shared<engine::TerrainData>();
    data->heightmapResolution = 33;
    data->size = {16.0f, 2.0f, 16.0f};
    data->heights.assign(33 * 33, 0.5f);
    engine::TerrainCollider* collider = Field(data, {-8.0f, 0.0f, -8.0f});
    collider->deformable = true;
    engine::Camera* camera = Eye({0.0f, 12.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45.0f, 90.0f, 0.0f});  // down, towards +x
    sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
    Frames(1);
    auto pixelAt = [&](engine::Vector3 world) {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The slope of the dent facing the sun, and ground far from it.
    const engine::Vector3 slope{-1.0f, 0.8f, 0.0f}, far{5.0f, 1.0f, 5.0f};
    const Pixel slopeBefore = pixelAt(slope), farBefore = pixelAt(far);
    // A pit 1 m deep, 2 m across, around the centre (samples 12 to 20).
    for (int z = 12; z <= 20; ++z)
        for (int x = 12; x <= 20; ++x) {
            const float r = std::hypot(static_cast<float>(x - 16), static_cast<float>(z - 16));
            data->heights[static_cast<size_t>(z * 33 + x)] =
                0.5f - 0.5f * std::max(0.0f, 1 - r / 4);
        }
    collider->RefreshHeights(12, 12, 20, 20);
    Frames(1);
    const Pixel slopeAfter = pixelAt(slope), farAfter = pixelAt(far);
    EXPECT_GT(std::abs(slopeAfter.r - slopeBefore.r) + std::abs(slopeAfter.g - slopeBefore.g), 20)
        << slopeBefore.g << " then " << slopeAfter.g;
    EXPECT_EQ(farAfter.r, farBefore.r);
    EXPECT_EQ(farAfter.g, farBefore.g);
    EXPECT_EQ(farAfter.b, farBefore.b);
}

// A steep slope turned away from a sun low from the side takes none of its direct light, but
// the fill from the sky reaches it as it reaches a vehicle's sides: brighter than the ambient
// alone, by the same amount the mesh program gives a face that steep.
TEST_F(WindowTest, TerrainSlopesAwayFromTheSunTakeTheSkysFill) {
    auto data = std::make_shared<engine::TerrainData>();
    data->heightmapResolution = 33;
    data->size = {16.0f, 32.0f, 16.0f};  // falling 2 m for each metre along x
    data->heights.resize(33 * 33);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            data->heights[static_cast<size_t>(z * 33 + x)] = 1.0f - static_cast<float>(x) / 32;
    data->alphamapResolution = 1;
    data->textureIndices = {0};
    Field(data, {-8.0f, -16.0f, -8.0f});
    engine::Camera* camera = Eye({0.0f, 40.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45.0f, 90.0f, 0.0f});  // down, towards +x: behind the slope
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->intensity = 1.0f;
    engine::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1.0f});
    Frames(1);
    const engine::Vector3 p = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    const Pixel px = At(static_cast<int>(p.x), static_cast<int>(p.y));
    const float up = 1.0f / std::sqrt(5.0f);  // the slope's normal, upwards
    const float light0 = 0.2f + 0.45f * (1.0f - up);
    const Color grass{0.33f, 0.52f, 0.22f};
    EXPECT_NEAR(px.r / 255.0, grass.r * light0, 0.02);
    EXPECT_NEAR(px.g / 255.0, grass.g * light0, 0.02);
    EXPECT_NEAR(px.b / 255.0, grass.b * light0, 0.02);
}

// A kilometre of 513 x 513 samples (524 288 triangles at full detail): seen whole from high
// above it is drawn at its coarsest, and from the ground looking along it only the chunks in
// view are drawn, fine near the camera and coarser away from it.
TEST_F(WindowTest, TerrainDrawsOnlyWhatIsInViewAndFarGroundCoarser) {
    auto data = std::make_shared<engine::TerrainData>();
    data->heightmapResolution = 513;
    data->size = {1000.0f, 50.0f, 1000.0f};
    data->heights.resize(513 * 513);
    for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x)
            data->heights[static_cast<size_t>(z * 513 + x)] =
                0.2f + 0.1f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    data->alphamapResolution = 1;
    data->textureIndices = {0};
    Field(data, {-500.0f, 0.0f, -500.0f});
    engine::Camera* camera = Eye({0.0f, 2500.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    camera->farClipPlane = 5000.0f;
    GameObject* eye = camera->gameObject();
    constexpr long kFull = 512L * 512 * 2;
    constexpr int kChunks = 16 * 16;

    Frames(1);
    const render::SceneRenderer& scene = window_->sceneRenderer();
    EXPECT_EQ(scene.drawCalls(), kChunks);
    EXPECT_LE(scene.triangles(), kFull / 32) << "all at the coarsest level";
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Color{0.33f, 0.52f, 0.22f}, 120));

    eye->transform()->SetPosition({0.0f, 30.0f, 0.0f});
    eye->transform()->SetEulerAngles({10.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_GT(scene.drawCalls(), 0);
    // The half of the field behind the camera is left out, and chunks beside it.
    EXPECT_LT(scene.drawCalls(), kChunks / 2);
    EXPECT_LT(scene.triangles(), kFull / 8);
    // The ground in front of the camera is drawn.
    const Pixel ground = At(kWidth / 2, kHeight / 4);
    EXPECT_GT(ground.g, ground.b) << ground.r << " " << ground.g << " " << ground.b;
}

// A skinned box whose one blend shape moves it 4 m to the right: at weight 0 it stands at the
// origin, at 100 it has moved, and back at 0 it returns.
TEST_F(WindowTest, SkinnedMeshFollowsItsBlendShapeWeights) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Corners are ordered so that the cross product of a triangle's edges points out of the box:
    // 0, 2, 1 faces -z, towards the camera.
    mesh->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                       1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    mesh->blendShapeNames = {"Shift"};
    // One offset for each of the eight vertices, so the box moves as a whole without changing
    // shape.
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
    // The box is 2 m wide, covering x from -1 to 1 at rest and 3 to 5 when moved, so one probe
    // hits and the other misses. The last 0 shows that weights apply to the rest shape and do not
    // add up from frame to frame.
    for (float weight : {0.0f, 100.0f, 0.0f}) {
        skin->SetBlendShapeWeight(0, weight);
        Frames(1);
        EXPECT_EQ(redAt({0, 0, 0}), weight == 0.0f) << weight;
        EXPECT_EQ(redAt({4, 0, 0}), weight == 100.0f) << weight;
    }
}

// A needle (8 x 70 reference units, its pivot at its foot) turned about its pivot: up when not
// turned, to the left at 90 degrees (counter-clockwise), to the right at -90; the pointer finds
// it where it is drawn.
TEST_F(WindowTest, ATurnedNeedleDrawsAndIsHitAboutItsPivot) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    GameObject* needle = GameObject::Create("Needle", canvas->transform());
    auto* rect = needle->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {8, 70};
    rect->pivot = {0.5f, 0.0f};
    needle->AddComponent<engine::Image>()->color = {0.9f, 0.1f, 0.1f, 1.0f};
    const float s = static_cast<float>(kHeight) / 1080.0f;  // 70 units are 46.7 pixels
    const int cx = kWidth / 2, cy = kHeight / 2, reach = static_cast<int>(55 * s);
    struct Case {
        float degrees;
        int dx, dy;  // where the needle's middle lies from its pivot
    };
    for (const Case& c : {Case{0, 0, 1}, Case{90, -1, 0}, Case{-90, 1, 0}, Case{180, 0, -1}}) {
        needle->transform()->SetLocalEulerAngles({0, 0, c.degrees});
        Frames(1);
        for (const Case& other : {Case{0, 0, 1}, Case{0, -1, 0}, Case{0, 1, 0}, Case{0, 0, -1}}) {
            const int x = cx + other.dx * reach, y = cy + other.dy * reach;
            const bool here = other.dx == c.dx && other.dy == c.dy;
            EXPECT_EQ(RedAt(x, y), here)
                << c.degrees << " degrees at " << other.dx << "," << other.dy;
            EXPECT_EQ(window_->layout().Hit({x + 0.5f, y + 0.5f}) == needle, here)
                << c.degrees << " degrees, hit at " << other.dx << "," << other.dy;
        }
    }
}

TEST_F(WindowTest, AColourPickerDrawsItsFieldAndAClickOrADragOnItPicksTheColour) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* field = GameObject::Create("Paint", canvas->transform());
    field->AddComponent<engine::RectTransform>()->sizeDelta = {600, 300};
    auto* picker = field->AddComponent<engine::ColorPicker>();
    std::vector<std::string> heard;
    picker->onValueChanged.AddListener(
        [&](Color c) { heard.push_back(engine::ColorUtility::ToHtmlStringRGB(c)); });
    Frames(1);
    const UiRect r = RectOf("Canvas/Paint");
    ASSERT_GT(r.w, 100.0f);
    // A point of the field by hue (across) and brightness (up).
    auto point = [&](float hue, float brightness) {
        return engine::Vector2{r.x + r.w * hue, r.y + r.h * brightness};
    };
    auto pixel = [&](float hue, float brightness) {
        const engine::Vector2 p = point(hue, brightness);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(pixel(0.02f, 0.5f), {1, 0.12f, 0}, 12)) << "red at the left";
    EXPECT_TRUE(Near(pixel(2.0f / 6, 0.5f), {0, 1, 0}, 12)) << "green a third across";
    EXPECT_TRUE(Near(pixel(4.0f / 6, 0.5f), {0, 0, 1}, 12)) << "blue two thirds across";
    EXPECT_TRUE(Near(pixel(0.3f, 0.02f), Color::black(), 12)) << "black at the bottom";
    EXPECT_TRUE(Near(pixel(0.6f, 0.98f), Color::white(), 12)) << "white at the top";

    // A click takes the colour under the pointer, and says so once.
    Click(point(4.0f / 6, 0.5f));
    Frames(1);
    const engine::Vector2 blue = engine::ColorPicker::PointOf(picker->color());
    EXPECT_NEAR(blue.x, 4.0f / 6, 0.01f);
    EXPECT_NEAR(blue.y, 0.5f, 0.01f);
    EXPECT_EQ(heard.size(), 1u);
    // The marker shows the chosen colour where it lies on the field.
    EXPECT_TRUE(Near(pixel(blue.x, blue.y), picker->color(), 12));

    // A drag follows the pointer across the field to where it is let go.
    heard.clear();
    Drag(point(1.0f / 6, 0.3f), {r.w * 2.0f / 6, r.h * 0.4f}, 8);
    const engine::Vector2 end = engine::ColorPicker::PointOf(picker->color());
    EXPECT_NEAR(end.x, 0.5f, 0.01f);
    EXPECT_NEAR(end.y, 0.7f, 0.01f);
    EXPECT_GE(heard.size(), 8u) << "a change at each step of the drag";
    EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()).size(), heard.size())
        << "never the same colour twice in a row";

    // A picker that is not interactable keeps its colour.
    picker->interactable = false;
    const Color kept = picker->color();
    Click(point(0.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(picker->color(), kept);
}

TEST_F(WindowTest, HoldingUpOrAControllersTriggerInADriveDrivesTheVehicleForward) {
    GameObject* shown = engine::Instantiate(engine::Resources::LoadPrefab("MainVehicles/Pickup"));
    OwnedVehicles::BuyVehicle(0, VehicleType::Truck, "Pickup", shown->GetComponent<DefaultData>(),
                              shown->transform());
    engine::Destroy(shown);
    engine::PlayerPrefs::EndFrame();
    GamePlayData::current.mode = GameMode::FreeRoam;
    GamePlayData::current.terrain = 0;
    GamePlayData::current.vehicle = 0;
    engine::SceneManager::LoadScene("Game");
    for (int i = 0; i < 600 && !(VehicleSpawner::instance && VehicleSpawner::instance->spawned);
         ++i)
        Frames(1);
    ASSERT_TRUE(VehicleSpawner::instance && VehicleSpawner::instance->spawned);
    Frames(120);  // settled on the pad
    auto* vc = VehicleSpawner::instance->vehiclesParent->GetChild(0)
                   ->GetComponent<engine::VehicleController>();
    ASSERT_NE(vc, nullptr);
    const engine::Vector3 start = vc->transform()->position();
    Key(SDLK_UP, true);
    Frames(60);
    Key(SDLK_UP, false);
    Frames(1);
    const engine::Vector3 end = vc->transform()->position();
    EXPECT_GT(end.z - start.z, 1.0f) << "a second of gas takes it on towards the mud";
    EXPECT_GT(vc->forwardSpeed(), 1.0f);
    EXPECT_NEAR(end.x, start.x, 0.5f) << "straight on";

    // A controller's right trigger is the gas too.
    const auto trigger = [](int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        e.caxis.value = static_cast<Sint16>(value);
        SDL_PushEvent(&e);
    };
    const float coasting = vc->forwardSpeed();
    trigger(30000);
    Frames(60);
    trigger(0);
    Frames(1);
    EXPECT_GT(vc->forwardSpeed(), coasting + 1.0f) << "a second of the trigger";
}

TEST_F(WindowTest, AMouseDragOnTheGaragesTouchAreaTurnsTheOrbitCameraAndOneOnAButtonDoesNot) {
    Returning();
    engine::SceneManager::LoadScene("Splash");
    Frames(25 + 62);
    GameObject* touchArea =
        engine::SceneManager::GetSceneByName("Garage")->Find("Canvas/TouchArea");
    ASSERT_NE(touchArea, nullptr);
    // A spot of the screen where the pointer finds the touch area, not a control of the page.
    engine::Vector2 spot{-1, -1};
    for (int y = kHeight / 2; y < kHeight && spot.x < 0; y += 20)
        for (int x = kWidth / 2; x < kWidth && spot.x < 0; x += 20)
            if (window_->layout().Hit({x + 0.5f, y + 0.5f}) == touchArea)
                spot = {static_cast<float>(x), static_cast<float>(y)};
    ASSERT_GE(spot.x, 0) << "no free spot of the touch area";
    engine::Transform* camera = engine::Camera::main()->transform();
    const float yaw = camera->eulerAngles().y;
    Drag(RectOf("Canvas/Pages/MainMenu/Settings").center(), {100, 0}, 10);
    Frames(30);
    EXPECT_NEAR(camera->eulerAngles().y, yaw, 1e-3f) << "a drag that starts on a button";
    Drag(spot, {100, 0}, 10);
    Frames(30);
    // 100 pixels of the window at 0.2 degrees a pixel, with the damping's coast: tens of degrees.
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(yaw, camera->eulerAngles().y)), 10.0f);
    EXPECT_FALSE(Swivelview::canDrag) << "lifting the finger ends the orbit";
}

// The test network's interstitial: a full-screen layer over the scene with its message in the
// middle and its Close button, which a click where it is drawn closes; a click elsewhere on the
// layer does not reach the button beneath it.
TEST_F(WindowTest, AnAdScreenCoversTheScreenAndItsCloseClosesItWhereItIsDrawn) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    GameObject* beneath = GameObject::Create("Beneath", canvas->transform());
    beneath->AddComponent<engine::Image>()->color = Color::white();
    int beneathClicks = 0;
    beneath->AddComponent<engine::Button>()->onClick.AddListener([&] { ++beneathClicks; });
    engine::InterstitialAd ad("unit");
    int closed = 0;
    ad.OnAdClosed = [&] { ++closed; };
    ad.LoadAd(engine::AdRequest{});
    Frames(static_cast<int>(engine::AdNetwork::kFillDelay * 60) + 5);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    Frames(1);
    GameObject* screen = GameObject::Find("AdScreen");
    ASSERT_NE(screen, nullptr);
    const Pixel corner = At(3, 3);
    for (auto [x, y] : {std::pair{kWidth - 3, 3},
                        {3, kHeight - 3},
                        {kWidth - 3, kHeight - 3},
                        {kWidth / 4, kHeight / 4}})
        EXPECT_TRUE(Near(At(x, y), Color{corner.r / 255.0f, corner.g / 255.0f, corner.b / 255.0f}))
            << "the dark layer at " << x << "," << y;
    EXPECT_LT(corner.r + corner.g + corner.b, 90) << "dark, not the white button beneath";
    const UiRect title = RectOf("AdScreen/Title");
    const UiRect close = RectOf("AdScreen/Close");
    EXPECT_NEAR(title.center().x, kWidth / 2.0f, 1.0f);
    EXPECT_GT(BrightShare(title, true), 0.02) << "the message is drawn in the middle";
    EXPECT_NEAR(close.center().x, kWidth / 2.0f, 1.0f);
    EXPECT_LT(close.y + close.h, title.y) << "the button below the message";
    EXPECT_GT(close.w, 100.0f);
    Click({8, 8});
    Frames(1);
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_EQ(closed, 0);
    Click(close.center());
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(engine::AdNetwork::adShowing());
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_EQ(GameObject::Find("AdScreen"), nullptr);
}

// A 2 m box before a camera 8 m away under a sun from behind the camera, in the given colour.
engine::Material* BoxBeforeTheCamera(Color colour) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                       1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* renderer = box->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>();
    material->SetColor(colour);
    renderer->SetSharedMaterial(material);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->SetPosition({0.0f, 0.0f, -8.0f});
    eye->AddComponent<engine::Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
    return material.get();
}

TEST_F(WindowTest, TheDirtTheBuilderSetsIsDrawnAsMudOnTheBody) {
    engine::Material* paint = BoxBeforeTheCamera({0.2f, 0.4f, 0.9f, 1.0f});
    Frames(1);
    const Pixel clean = At(kWidth / 2, kHeight / 2);
    paint->SetTexture("_DecalTex2", std::make_shared<engine::Texture>());
    Frames(1);
    const Pixel dirty = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(clean.b, clean.r + 60) << "the blue paint";
    EXPECT_GT(dirty.r, dirty.b) << "mud brown over the blue";
    paint->SetTexture("_DecalTex2", nullptr);
    Frames(1);
    EXPECT_EQ(At(kWidth / 2, kHeight / 2).b, clean.b) << "washed";
}

// The shipped Pickup made dirty by its builder, as the mud does: its hull turns mud brown.
TEST_F(WindowTest, AVehicleItsBuilderMakesDirtyDrawsDirty) {
    engine::SceneManager::LoadScene("Pickup");
    Frames(3);
    GameObject* root = engine::SceneManager::GetSceneByName("Pickup")->Find("Pickup");
    ASSERT_NE(root, nullptr);
    const engine::Vector3 hull =
        engine::Camera::main()->WorldToScreenPoint(root->transform()->Find("body")->position());
    const Pixel clean = At(static_cast<int>(hull.x), static_cast<int>(hull.y));
    root->GetComponent<VehicleBuilder>()->MakeCarDirty();
    Frames(1);
    const Pixel dirty = At(static_cast<int>(hull.x), static_cast<int>(hull.y));
    EXPECT_GT(clean.r, 2 * clean.g) << "the red paint";
    EXPECT_LT(dirty.r, 2 * dirty.g) << "mud brown: " << dirty.r << " " << dirty.g << " " << dirty.b;
}

TEST_F(WindowTest, ALensFlareGlowsInFrontOfTheBodyAndIsHiddenBehindIt) {
    BoxBeforeTheCamera({0.1f, 0.1f, 0.1f, 1.0f});
    engine::Camera* camera = engine::Camera::main();
    const auto glow = [&](engine::Vector3 at) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->transform()->SetPosition(at);
        lamp->AddComponent<engine::LensFlare>()->color = {1.0f, 0.95f, 0.8f, 1.0f};
        return camera->WorldToScreenPoint(at);
    };
    const engine::Vector3 front = glow({-0.5f, 0.0f, -1.02f});  // on the face towards the eye
    const engine::Vector3 behind = glow({0.5f, 0.0f, 1.02f});   // on the far face
    Frames(1);
    const Pixel seen = At(static_cast<int>(front.x), static_cast<int>(front.y));
    const Pixel hidden = At(static_cast<int>(behind.x), static_cast<int>(behind.y));
    EXPECT_GT(seen.r, 150) << "the glow of the lamp that faces the eye";
    EXPECT_LT(hidden.r, 60) << "the body stands between the eye and the other lamp";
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
        // The outputs are compared for accepted texts only; what a rejected text leaves in them is
        // not part of the check.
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
    // A picture left by an earlier run would let the test pass without a new one being written.
    std::filesystem::remove(png);
    // The game runs as a separate process, which the leak hook above does not reach, so the
    // variable turns the check off there. Input comes from /dev/null, so it cannot wait for the
    // terminal.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(OFFROAD_BINARY) +
                                " --prefs " + (dir / "prefs.sqlite").string() +
                                " --window 320x180" + " --screenshot " + png.string() +
                                " --frames 2 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(png, std::ios::binary);
    char head[24] = {};
    in.read(head, sizeof head);
    // A missing file or one shorter than 24 bytes fails here, before the header is read.
    ASSERT_TRUE(in.good());
    // The first byte of the PNG signature is not a letter, so the name starts at index 1.
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // The IHDR chunk holds the size, big-endian.
    auto be = [&](int at) {
        // The casts keep bytes of 128 and more from turning negative. Width 320 is stored as 0, 0,
        // 1, 64, which gives 256 + 64.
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

// The customisation page of a bought Pickup as the window draws it: the colour pickers' fields
// in their hues beside the preview vehicle, and a click on the paint field repaints the vehicle
// at once. OFFROAD_SHOTS names a folder for the pictures, for a person to look at.
TEST_F(WindowTest, TheCustomisationPageShowsItsPickersAndThePreviewVehicle) {
    engine::Scene* garage = ToWorkshop(50000);
    ASSERT_NE(garage, nullptr);
    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Workshop/Customize"));
    Frames(62);
    ASSERT_TRUE(garage->Find("Canvas/Pages/Customize")->activeInHierarchy());
    Shot("customize");
    // The colour panels wait past the right edge until a menu slides one in.
    for (const char* panel : {"PartColor", "PaintColor", "RimColor"})
        EXPECT_GE(RectOf("Canvas/Pages/Customize/" + std::string(panel)).x, kWidth) << panel;
    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Customize/Sidebar/Paint"));
    Frames(4);
    const float gliding = RectOf("Canvas/Pages/Customize/PaintColor").x;
    Frames(30);
    const float in = RectOf("Canvas/Pages/Customize/PaintColor").x;
    EXPECT_LT(gliding, kWidth) << "on its way in";
    EXPECT_GT(gliding, in) << "not there yet";
    EXPECT_GE(RectOf("Canvas/Pages/Customize/PartColor").x, kWidth);

    // The paint field in its hues, the bill and the vehicle between the sidebar and the fields.
    const UiRect paint = RectOf("Canvas/Pages/Customize/PaintColor/Picker");
    ASSERT_GT(paint.w, 100.0f);
    const auto fieldPixel = [&](float hue, float brightness) {
        return At(static_cast<int>(paint.x + paint.w * hue),
                  static_cast<int>(paint.y + paint.h * brightness));
    };
    EXPECT_TRUE(Near(fieldPixel(2.0f / 6, 0.5f), {0, 1, 0}, 12)) << "green a third across";
    EXPECT_TRUE(Near(fieldPixel(4.0f / 6, 0.5f), {0, 0, 1}, 12)) << "blue two thirds across";
    EXPECT_GT(BrightShare(RectOf("Canvas/Pages/Customize/Bill/PriceMoney"), true), 0.005);
    // The vehicle stands in the room between the sidebar and the bill, with the paint field
    // beside it, not over it.
    const UiRect sidebar = RectOf("Canvas/Pages/Customize/Sidebar");
    const UiRect bill = RectOf("Canvas/Pages/Customize/Bill");
    EXPECT_GE(paint.x, bill.x);
    const UiRect middle{sidebar.x + sidebar.w, kHeight * 0.3f, bill.x - sidebar.x - sidebar.w,
                        kHeight * 0.45f};
    const auto share = [&](auto match) { return ShareIn(middle, match); };
    const auto bluish = [](Pixel p) { return p.b > 90 && p.b > p.r + 40 && p.b > p.g + 40; };
    const double blueBefore = share(bluish);

    Click(engine::Vector2{paint.x + paint.w * 4.0f / 6, paint.y + paint.h * 0.5f});
    Frames(2);
    // The preview took the colour, and the body in the middle of the screen shows it.
    const Color chosen = Helper::StringToColor(TempCustomize::instance->look.bodyColor);
    EXPECT_TRUE(chosen.b > 0.9f && chosen.r < 0.1f && chosen.g < 0.1f)
        << TempCustomize::instance->look.bodyColor;
    const double blueAfter = share(bluish);
    EXPECT_GT(blueAfter, blueBefore + 0.01) << blueBefore << " -> " << blueAfter;

    Shot("customize-paint");
}

// The trailer page in the window: the Pickup on the workshop's stage, the tabs, titles and bill
// around it; a click on Next shows the first trailer behind the vehicle with the camera turned
// to it, and the bill's price.
TEST_F(WindowTest, TheTrailerPageShowsTheBrowsedTrailerBehindTheVehicleAndItsBill) {
    engine::Scene* garage = ToWorkshop(0);
    ASSERT_NE(garage, nullptr);
    Shot("workshop");
    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Workshop/Trailers"));
    Frames(62);
    const std::string page = "Canvas/Pages/Trailers/";
    ASSERT_TRUE(garage->Find("Canvas/Pages/Trailers")->activeInHierarchy());
    Shot("trailers");
    const auto title = [&] {
        return garage->Find(page + "ItemTitle")->GetComponent<engine::Text>();
    };
    EXPECT_EQ(title()->text, "NO TRAILER");
    // The trailers' grey body in the room between the tabs and the bill.
    const UiRect tabs = RectOf(page + "Tabs"), bill = RectOf(page + "Bill");
    const UiRect middle{tabs.x + tabs.w, kHeight * 0.25f, bill.x - tabs.x - tabs.w, kHeight * 0.5f};
    const auto trailerGrey = [&] {
        long n = 0;
        for (int y = static_cast<int>(middle.y); y < static_cast<int>(middle.y + middle.h); ++y)
            for (int x = static_cast<int>(middle.x); x < static_cast<int>(middle.x + middle.w); ++x)
                if (const Pixel p = At(x, y);
                    p.r > 90 && p.r < 200 && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8)
                    ++n;
        return n;
    };
    const long greyBefore = trailerGrey();

    const UiRect next = RectOf(page + "Browse/Next");
    Click(engine::Vector2{next.x + next.w / 2, next.y + next.h / 2});
    Frames(60);
    Shot("trailers-next");
    EXPECT_EQ(title()->text, "TRAILER 1");
    EXPECT_EQ(garage->Find(page + "Bill/PriceMoney")->GetComponent<engine::Text>()->text, "$4000");
    EXPECT_GT(BrightShare(RectOf(page + "Bill/PriceMoney"), true), 0.005);
    GameObject* shown = garage->Find("WorkshopStage/Vehicle/Pickup(Clone)_savedindex-0");
    ASSERT_NE(shown, nullptr);
    GameObject* trailer = shown->transform()->Find("Trailers/Trailer1")->gameObject();
    EXPECT_TRUE(trailer->activeInHierarchy());
    EXPECT_EQ(garage->Find("MainCamera")->GetComponent<Swivelview>()->target.Get(),
              trailer->transform());
    const long greyAfter = trailerGrey();
    EXPECT_GT(greyAfter, greyBefore + 2000) << greyBefore << " -> " << greyAfter;

    // The cargo tab's first load on the trailer, brown on its grey bed, and the bill with it.
    const auto brown = [&] {
        long n = 0;
        for (int y = static_cast<int>(middle.y); y < static_cast<int>(middle.y + middle.h); ++y)
            for (int x = static_cast<int>(middle.x); x < static_cast<int>(middle.x + middle.w); ++x)
                if (const Pixel p = At(x, y); p.r > p.g + 15 && p.g > p.b + 20 && p.g > 60) ++n;
        return n;
    };
    const long brownBefore = brown();
    const UiRect cargoTab = RectOf(page + "Tabs/Cargo");
    Click(engine::Vector2{cargoTab.x + cargoTab.w / 2, cargoTab.y + cargoTab.h / 2});
    Frames(2);
    Click(engine::Vector2{next.x + next.w / 2, next.y + next.h / 2});
    Frames(30);
    Shot("trailers-cargo");
    EXPECT_EQ(title()->text, "CARGO 1");
    EXPECT_TRUE(trailer->transform()->Find("Cargo/Logs")->gameObject()->activeInHierarchy());
    EXPECT_EQ(garage->Find(page + "Bill/PriceMoney")->GetComponent<engine::Text>()->text, "$4300");
    EXPECT_GT(brown(), brownBefore + 2000) << brownBefore << " -> " << brown();
}

// The test rig in the window: a platform raised under the front left wheel shows as a yellow block
// beside the vehicle, and the track test's bumps run beneath it.
TEST_F(WindowTest, TheTestRigRaisesAPlatformAndRunsTheTrack) {
    engine::Scene* garage = ToWorkshop(0);
    ASSERT_NE(garage, nullptr);
    const auto tap = [&](const std::string& path) {
        GameObject* control = garage->Find(path);
        ASSERT_NE(control, nullptr) << path;
        engine::EventSystem::Tap(control);
    };
    tap("Canvas/Pages/Workshop/TestRig");
    Frames(62);
    ASSERT_TRUE(garage->Find("Canvas/Pages/TestRig")->activeInHierarchy());
    // The share of the screen's middle in a colour.
    const UiRect middle{kWidth * 0.25f, kHeight * 0.2f, kWidth * 0.5f, kHeight * 0.6f};
    const auto share = [&](auto match) { return ShareIn(middle, match); };
    // The platforms' yellow and the bumps' orange, lit or in shade.
    const auto yellow = [](Pixel p) {
        return p.r > 60 && p.g > 0.7 * p.r && p.g < 1.1 * p.r && p.b < 0.4 * p.g;
    };
    const auto orange = [](Pixel p) {
        return p.r > 60 && p.g > 0.35 * p.r && p.g < 0.62 * p.r && p.b < 0.3 * p.r;
    };
    Shot("testrig");
    const double atRest = share(yellow);
    for (int i = 0; i < 16; ++i) {
        tap("Canvas/Pages/TestRig/Value/Plus");
        Frames(1);
    }
    Frames(60);
    Shot("testrig-raised");
    const double raised = share(yellow);
    EXPECT_GT(raised, atRest + 0.004) << atRest << " -> " << raised;

    tap("Canvas/Pages/TestRig/Tests/Bumps");
    Frames(60);
    Shot("testrig-track");
    EXPECT_LT(share(yellow), atRest + 0.002) << "the platforms are put away";
    const double bumps = share(orange);
    EXPECT_GT(bumps, 0.004);
    const std::vector<unsigned char> before = pixels_;
    Frames(20);
    EXPECT_NE(pixels_, before) << "the track runs";
}

// The axle shop and the axle tuning page of a bought Pickup as the window draws them: the shop's
// prices beside the vehicle, the chosen tuning option tinted, and + held with the mouse stepping
// the value up to what the stage allows. OFFROAD_SHOTS names a folder for the pictures.
TEST_F(WindowTest, TheAxlePagesShowThePricesTheChosenOptionAndAHeldPlus) {
    engine::Scene* garage = ToWorkshop(0);
    ASSERT_NE(garage, nullptr);
    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Workshop/Axles"));
    Frames(62);
    ASSERT_TRUE(garage->Find("Canvas/Pages/Axles")->activeInHierarchy());
    const UiRect next = RectOf("Canvas/Pages/Axles/Next");
    Click({next.x + next.w / 2, next.y + next.h / 2});
    Frames(2);
    Shot("axles");
    EXPECT_EQ(garage->Find("Canvas/Pages/Axles/AxleTitle")->GetComponent<engine::Text>()->text,
              "SOLID MASTER");
    for (const char* price : {"MoneyBox/PriceMoney", "GoldBox/PriceGold", "AxleTitle"})
        EXPECT_GT(BrightShare(RectOf("Canvas/Pages/Axles/" + std::string(price)), true), 0.005)
            << price;

    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Axles/Sidebar/Tuning"));
    Frames(62);
    ASSERT_TRUE(garage->Find("Canvas/Pages/AxleTuning")->activeInHierarchy());
    const auto middleOf = [&](const std::string& path) {
        const UiRect r = RectOf("Canvas/Pages/AxleTuning/" + path);
        return At(static_cast<int>(r.x + 6), static_cast<int>(r.y + r.h / 2));
    };
    EXPECT_TRUE(Near(middleOf("Options/AxisWidth"), Helper::StringToColor("#B8560F"), 6));
    EXPECT_TRUE(Near(middleOf("Options/Damping"), Helper::StringToColor("#2D6CB5"), 6));
    const UiRect plus = RectOf("Canvas/Pages/AxleTuning/Value/Plus");
    const engine::Vector2 on{plus.x + plus.w / 2, plus.y + plus.h / 2};
    Mouse(SDL_MOUSEBUTTONDOWN, on);
    Frames(22);
    Mouse(SDL_MOUSEBUTTONUP, on);
    Frames(2);
    Shot("axle-tuning");
    // Steps at held frames 10, 15 and 20 and the click: 0.2, held to stage 0's 0.16.
    EXPECT_NEAR(SaveSystem::OwnedVehicleGetCustomization(0, "FrontAxle0_AxisWidth", true), 0.16f,
                1e-5f);
    EXPECT_GT(BrightShare(RectOf("Canvas/Pages/AxleTuning/StageBox/PriceMoney"), true), 0.005);
}

// The wheels page of a bought Pickup as the window draws it: the option buttons with the chosen
// one in its colour, the slider row and the stage box where the layout puts them, over the bay
// the workshop showed; + held with the mouse repeats its step. OFFROAD_SHOTS names a folder for
// the picture.
TEST_F(WindowTest, TheWheelsPageDrawsItsSliderRowAndStageBoxAndTheMouseHoldsPlus) {
    engine::Scene* garage = ToWorkshop(0);
    ASSERT_NE(garage, nullptr);
    const std::vector<uint8_t> workshop = pixels_;
    Shot("workshop");
    engine::EventSystem::Tap(garage->Find("Canvas/Pages/Workshop/Wheels"));
    Frames(62);
    ASSERT_TRUE(garage->Find("Canvas/Pages/Wheels")->activeInHierarchy());
    Shot("wheels");

    // Share of a rectangle's pixels that differ from the workshop's picture.
    const auto changed = [&](const UiRect& r) {
        long n = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++all) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(pixels_[i + c] - workshop[i + c]));
                if (d > 24) ++n;
            }
        return static_cast<double>(n) / static_cast<double>(std::max(all, 1L));
    };
    // (The tabs stand where the workshop's own buttons stood, in the same blue.)
    for (const char* part : {"Value/Slider", "Value/Minus", "Value/Plus", "StageBox/BuyMoney",
                             "StageBox/BuyGold", "Options/RimSize"})
        EXPECT_GT(changed(RectOf("Canvas/Pages/Wheels/" + std::string(part))), 0.5) << part;
    // The stage box's prices are written in it, and the page's parts lie on the screen.
    EXPECT_GT(BrightShare(RectOf("Canvas/Pages/Wheels/StageBox/PriceMoney"), true), 0.005);
    const UiRect box = RectOf("Canvas/Pages/Wheels/StageBox");
    const UiRect row = RectOf("Canvas/Pages/Wheels/Value");
    EXPECT_GE(box.x, kWidth / 2.0f);
    EXPECT_LE(box.x + box.w, kWidth);
    EXPECT_GE(row.y, 0.0f);
    EXPECT_LT(row.y + row.h, kHeight / 2.0f);
    // The chosen option (width) in the chosen colour, the others in the buttons' blue.
    const auto inset = [&](const std::string& option) {
        const UiRect r = RectOf("Canvas/Pages/Wheels/Options/" + option);
        return At(static_cast<int>(r.x + 6), static_cast<int>(r.y + 6));
    };
    EXPECT_TRUE(Near(inset("Width"), Helper::StringToColor("#B8560F"), 12));
    EXPECT_TRUE(Near(inset("Radius"), Helper::StringToColor("#2D6CB5"), 12));

    // + pressed with the mouse for 20 frames: steps on the 10th, 15th and 20th, and the click of
    // its release one more.
    const float before = engine::PlayerPrefs::GetFloat("owned_vehicle_FrontWheelsWidth_0");
    const engine::Vector2 plus = RectOf("Canvas/Pages/Wheels/Value/Plus").center();
    Mouse(SDL_MOUSEBUTTONDOWN, plus);
    Frames(20);
    Mouse(SDL_MOUSEBUTTONUP, plus);
    Frames(2);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("owned_vehicle_FrontWheelsWidth_0"), before + 0.04f,
                1e-4f);
    Shot("wheels-plus");
}
