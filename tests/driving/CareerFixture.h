#pragma once
// A career drive in the fixture's "Game": the result screen with its career panel, the player's
// vehicle (a body collider tagged "Vehicle" below it) under the spawner's vehicles parent, and
// career levels made in code, each a course of trigger gates 20 m apart along z.

#include <memory>
#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "driving/LevelInterface.h"
#include "driving/VehicleSpawner.h"
#include "driving/modes/CareerLevelController.h"
#include "driving/modes/CheckpointCareer.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {

class CareerTest : public DriveTest {
protected:
    static constexpr float kGateSpacing = 20.0f;

    void SetUp() override {
        DriveTest::SetUp();
        GamePlayData::current.mode = GameMode::Career;
        engine::SceneManager::LoadScene("Game");
        engine::Engine::Step();
        screen = engine::GameObject::Create("LevelInterface")->AddComponent<LevelInterface>();
        screen->careerCompleted = engine::GameObject::Create("CareerCompleted");
        screen->careerCompleted->SetActive(false);
        screen->careerMoneyWon = engine::GameObject::Create("Money")->AddComponent<engine::Text>();
        vehicles = engine::GameObject::Create("Vehicles")->transform();
        spawner = engine::GameObject::Create("Spawner")->AddComponent<VehicleSpawner>();
        spawner->vehiclesParent = vehicles;
        player = Car("Player");
        screen->vc = player;
        arrow = engine::GameObject::Create("Arrow", player->transform());
        arrow->SetActive(false);  // as the spawner leaves it
        screen->arrow = arrow->transform();
    }

    // A vehicle far from every gate, under the vehicles parent, with a collider tagged
    // "Vehicle" on its child "body".
    engine::VehicleController* Car(const std::string& name) {
        engine::VehicleController* vc = Vehicle(name, vehicles);
        vc->gameObject()->tag = "Vehicle";
        vc->transform()->SetPosition({0, 1, -500});
        engine::GameObject* body = engine::GameObject::Create("body", vc->transform());
        body->tag = "Vehicle";
        body->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
        return vc;
    }

    // A level under `parent` whose children are named `children` in order; a child whose name
    // starts with "Gate" is a trigger gate with a renderer, the k-th of them at z = 20 (k + 1).
    static CareerLevelController* Level(engine::Transform* parent,
                                        const std::vector<std::string>& children, int money = 0) {
        engine::GameObject* go = engine::GameObject::Create("Level", parent);
        auto* level = go->AddComponent<CareerLevelController>();
        level->money1 = money;
        int gates = 0;
        for (const std::string& name : children) {
            engine::GameObject* child = engine::GameObject::Create(name, go->transform());
            if (!name.starts_with("Gate")) continue;
            child->transform()->SetPosition({0, 1, kGateSpacing * static_cast<float>(++gates)});
            auto* box = child->AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            box->size = {12, 4, 2};
            child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Look("Own"));
            child->AddComponent<CheckpointCareer>()->CareerLevelController = level;
        }
        return level;
    }
    static CareerLevelController* Course(int gates, int money = 0) {
        std::vector<std::string> names = {"StartPosition"};
        for (int k = 0; k < gates; ++k) names.push_back("Gate");
        return Level(nullptr, names, money);
    }

    static std::shared_ptr<engine::Material> Look(const std::string& name) {
        auto material = std::make_shared<engine::Material>();
        material->name = name;
        return material;
    }
    static std::string LookOf(const engine::Transform* t) {
        const auto* renderer = t->gameObject()->GetComponent<engine::MeshRenderer>();
        const auto material = renderer ? renderer->sharedMaterial() : nullptr;
        return material ? material->name : "";
    }
    static bool Shown(const engine::Transform* t) { return t->gameObject()->activeSelf(); }

    // Puts `vc` into checkpoint `k` of `level` and runs frames until a physics step has seen it.
    static void DriveInto(engine::VehicleController* vc, const CareerLevelController* level, int k,
                          int frames = 3) {
        vc->transform()->SetPosition(level->checkpoints[static_cast<size_t>(k)]->position());
        engine::Engine::Steps(frames);
    }

    LevelInterface* screen = nullptr;
    VehicleSpawner* spawner = nullptr;
    engine::Transform* vehicles = nullptr;
    engine::VehicleController* player = nullptr;
    engine::GameObject* arrow = nullptr;
};

}  // namespace drive_testing
