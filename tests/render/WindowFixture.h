#pragma once
// A hidden window of the game's size on fixed 1/60 s frames over the shipped content, with a
// store in memory; without a display the test skips. Frames(n) runs n frames and reads the last
// picture back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DefaultData.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/render.h"

namespace render_testing {

class WindowFixture : public ::testing::Test {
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
            window_->FeedTouches();
            engine::Engine::Step();
        }
        window_->Render();
        pixels_ = window_->ReadPixels();
    }

    // A store that has seen the first start and declined the rate dialog: the main menu shows
    // no dialog.
    void Returning() {
        engine::PlayerPrefs::SetInt("firstrun", 1);
        engine::PlayerPrefs::SetInt("first_start_dialog_shown", 1);
        engine::PlayerPrefs::SetInt("can_show_rate_dialog", 0);
        engine::PlayerPrefs::EndFrame();
    }
    // A returning player with a bought Pickup and `money`, past the splash on the workshop
    // page; the garage scene, or null.
    engine::Scene* ToWorkshop(int money) {
        Returning();
        engine::GameObject* model = engine::Resources::LoadPrefab("MainVehicles/Pickup");
        if (!model) return nullptr;
        OwnedVehicles::BuyVehicle(0, VehicleType::Truck, "Pickup",
                                  model->GetComponent<DefaultData>(), model->transform());
        engine::PlayerPrefs::SetInt("money", money);
        engine::PlayerPrefs::EndFrame();
        engine::SceneManager::LoadScene("Splash");
        Frames(25);
        engine::Scene* garage = engine::SceneManager::GetSceneByName("Garage");
        if (!garage) return nullptr;
        engine::EventSystem::Tap(garage->Find("Canvas/Pages/MainMenu/Workshop"));
        Frames(62);
        return garage;
    }

    std::unique_ptr<engine::PreferencesStore> store_;
    std::unique_ptr<render::WindowFrontEnd> window_;
    std::vector<uint8_t> pixels_;
};

}  // namespace render_testing
