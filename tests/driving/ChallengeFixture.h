#pragma once
// The result screen with its panels and texts, the player's floating vehicle (its body collider
// tagged "Vehicle", its arrow) and a challenge marker with a course along +z, made in code.

#include <memory>
#include <string>
#include <vector>

#include "driving/Checkpoint.h"
#include "driving/LevelController.h"
#include "driving/LevelInterface.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {

class ChallengeTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        screen = engine::GameObject::Create("LevelInterface")->AddComponent<LevelInterface>();
        screen->levelInfo =
            Panel("LevelInfo", {&screen->timeText1, &screen->timeText2, &screen->moneyText1,
                                &screen->moneyText2, &screen->moneyText3});
        screen->levelStarted = Panel("LevelStarted", {&screen->countdownText});
        screen->levelTimer = Panel("LevelTimer", {&screen->timerText});
        screen->levelCompleted =
            Panel("LevelCompleted", {&screen->yourTime, &screen->completedMoney,
                                     &screen->completedGold, &screen->completedXP});
        screen->careerCompleted = Panel("CareerCompleted", {&screen->careerMoneyWon});
        screen->crateHolder = Panel(
            "CrateHolder", {&screen->crateMoneyText, &screen->crateGoldText, &screen->crateXPText});
        screen->materialCheckpoint = std::make_shared<engine::Material>();
        screen->materialCheckpointNext = std::make_shared<engine::Material>();
        vc = Vehicle("Player");
        // Away from every trigger: the tests say what it enters.
        vc->transform()->SetPosition({0, 100, -1000});
        body = Collider(vc->transform(), "body", "Vehicle");
        screen->vc = vc;
        screen->arrow = engine::GameObject::Create("Arrow", vc->transform())->transform();
    }

    // A trigger box of 2 m on each side, with a renderer.
    static engine::GameObject* TriggerBox(const std::string& name, engine::Transform* parent,
                                          engine::Vector3 position) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::MeshRenderer>();
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        return go;
    }
    // A marker at `at` with checkpoints at the given distances along +z from the origin.
    static LevelController* Challenge(const std::vector<std::string>& names,
                                      const std::vector<float>& z,
                                      engine::Vector3 at = {0, 0, -10}) {
        engine::GameObject* marker = TriggerBox("Marker", nullptr, at);
        auto* course = marker->AddComponent<LevelController>();
        for (size_t k = 0; k < z.size(); ++k)
            TriggerBox(names[k], marker->transform(), {0, 0, z[k]})
                ->AddComponent<Checkpoint>()
                ->LevelController = course;
        return course;
    }
    // A box collider on its own child of `parent`, with `tag`.
    static engine::BoxCollider* Collider(engine::Transform* parent, const std::string& name,
                                         const std::string& tag) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->tag = tag;
        return go->AddComponent<engine::BoxCollider>();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& panel) {
        return panel && panel->activeSelf();
    }
    // Which of the four challenge panels show, as "info", "countdown", "timer", "completed".
    std::vector<std::string> ChallengePanels() const {
        std::vector<std::string> shown;
        const std::pair<const char*, const engine::Ref<engine::GameObject>*> panels[] = {
            {"info", &screen->levelInfo},
            {"countdown", &screen->levelStarted},
            {"timer", &screen->levelTimer},
            {"completed", &screen->levelCompleted}};
        for (const auto& [name, panel] : panels)
            if (Shown(*panel)) shown.emplace_back(name);
        return shown;
    }
    static std::string Text(const engine::Ref<engine::Text>& text) { return text->text; }

    LevelInterface* screen = nullptr;
    engine::VehicleController* vc = nullptr;
    engine::BoxCollider* body = nullptr;

private:
    static engine::GameObject* Panel(const std::string& name,
                                     const std::vector<engine::Ref<engine::Text>*>& texts) {
        engine::GameObject* panel = engine::GameObject::Create(name);
        for (size_t k = 0; k < texts.size(); ++k)
            *texts[k] = engine::GameObject::Create(name + std::to_string(k), panel->transform())
                            ->AddComponent<engine::Text>();
        return panel;
    }
};

}  // namespace drive_testing
