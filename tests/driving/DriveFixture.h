#pragma once
// A world for the drive's components on the fixture content tests/fixtures/drive (scenes
// "Game", "Garage", "Terrain1" and the vehicle scene "Truck"), with an empty store, and the
// pieces the components are wired to, made in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GamePlayData.h"
#include "core/InfoMessage.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/MemoryStore.h"

namespace drive_testing {

class DriveTest : public testing_support::EngineTest {
protected:
    DriveTest() : EngineTest("drive") {}

    // A vehicle that floats where it is put (no gravity, no wheels), with a front and a rear
    // axle.
    static engine::VehicleController* Vehicle(const std::string& name,
                                              engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->mass = 1000.0f;
        body->useGravity = false;
        auto* vc = go->AddComponent<engine::VehicleController>();
        vc->simulate = false;
        vc->axles.resize(2);
        return vc;
    }

    // The scene's toast: its text, and the message it shows ("" while hidden).
    static InfoMessage* Toast() {
        engine::GameObject* go = engine::GameObject::Create("Toast");
        auto* info = go->AddComponent<InfoMessage>();
        engine::GameObject* text = engine::GameObject::Create("Text", go->transform());
        info->message = text->AddComponent<engine::Text>();
        return info;
    }
    static std::string Shown(const InfoMessage* info) {
        const engine::Text* text = info->message.Get();
        return text && text->gameObject()->activeInHierarchy() ? text->text : "";
    }

    // How many loaded scenes are named `name`.
    static int Loaded(const std::string& name) {
        int n = 0;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            if (engine::Scene* s = engine::SceneManager::GetSceneAt(i);
                s->name() == name && s->isLoaded())
                ++n;
        return n;
    }
    // Frames for `seconds` of real time at the clock's 1/60 s.
    static void RealSeconds(float seconds) {
        engine::Engine::Steps(static_cast<int>(seconds * 60.0f + 0.5f));
    }

    // A button with its image, as the panel's are.
    static engine::Button* MakeButton(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }

private:
    test_support::MemoryStore store_;
};

}  // namespace drive_testing
