#pragma once
// Suspension test models (tests/fixtures/suspension) spawned the way the garage spawns them: a
// copy of the model, named with its owned slot when it has one, set up by its first frame. The
// models' controllers do not simulate, so the wheels keep the spring lengths a test gives them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vehicle_physics.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/MemoryStore.h"
#include "vehicle/Rigging.h"
#include "vehicle/Suspension.h"

namespace suspension_testing {

struct Model {
    engine::GameObject* root = nullptr;
    Suspension* suspension = nullptr;
    engine::VehicleController* vc = nullptr;
    Rigging* rig = nullptr;

    engine::WheelController* wheel(size_t i) const { return vc->wheels.at(i).Get(); }
    engine::Transform* visual(size_t i) const { return wheel(i)->visual.Get(); }
    // A direct child or "a/b" path below the root; fails the test when it is missing.
    engine::Transform* Find(const std::string& path) const {
        engine::Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    bool Active(const std::string& path) const {
        engine::Transform* t = Find(path);
        return t && t->gameObject()->activeSelf();
    }
};

class SuspensionTest : public testing_support::EngineTest {
protected:
    SuspensionTest() : EngineTest("suspension") {}

    // A copy of "MainVehicles/<model>" named for owned slot `slot` (none below 0), before its
    // first frame: nothing is set up yet.
    static Model Place(const std::string& model, int slot = -1) {
        engine::GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/" + model);
        EXPECT_NE(prefab, nullptr) << model;
        Model m;
        if (!prefab) return m;
        m.root = engine::Instantiate(prefab);
        if (slot >= 0) m.root->name += "_savedindex-" + std::to_string(slot);
        m.suspension = m.root->GetComponent<Suspension>();
        m.vc = m.root->GetComponent<engine::VehicleController>();
        m.rig = m.root->GetComponent<Rigging>();
        return m;
    }
    // Placed and set up by its first frame.
    static Model Spawn(const std::string& model, int slot = -1) {
        Model m = Place(model, slot);
        engine::Engine::Step();
        return m;
    }

    // Every stage of every axle type's and both ends' wheel tuning bought for `slot`, so that
    // any value the tuning pages can reach is kept as stored.
    static void BuyAllStages(int slot) {
        for (int stage = 0; stage < 4; ++stage) {
            for (int type = 0; type < 5; ++type) {
                SaveSystem::OwnedVehicleCustomStageSet(slot, "FrontAxle" + std::to_string(type));
                SaveSystem::OwnedVehicleCustomStageSet(slot, "RearAxle" + std::to_string(type));
            }
            SaveSystem::OwnedVehicleCustomStageSet(slot, "FrontWheels");
            SaveSystem::OwnedVehicleCustomStageSet(slot, "RearWheels");
        }
    }
    static void Store(int slot, const std::string& name, int value) {
        SaveSystem::OwnedVehicleSetCustomization(slot, name, value);
    }
    static void Store(int slot, const std::string& name, float value) {
        SaveSystem::OwnedVehicleSetCustomization(slot, name, value);
    }
    static float StoredFloat(int slot, const std::string& name) {
        return SaveSystem::OwnedVehicleGetCustomization(slot, name, true);
    }

private:
    test_support::MemoryStore store_;
};

}  // namespace suspension_testing
