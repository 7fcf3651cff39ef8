#pragma once
// Shared test scaffolding: a fresh world per test and a component that records its hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace testing_support {

inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// Logs "label.Hook" for every hook; `label` comes from data.
class Recorder : public engine::Behaviour {
public:
    std::string label;
    int counter = 0;
    engine::Ref<engine::GameObject> other;

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Tick() { ++counter; Log("Tick"); }
    void Add(int n) { counter += n; }

private:
    void Log(const char* hook) { HookLog().push_back(label + "." + hook); }
};

// Keeps only the entries of the log for one hook.
inline std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& e : HookLog())
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == '.')
            out.push_back(e);
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Engine::SetContentRoot(OFFROAD_FIXTURES_DIR);
        HookLog().clear();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Resources::UnloadAll();
    }
    // Loads a fixture scene and runs the frame that completes the load.
    engine::Scene* LoadFixture(const std::string& name,
                               engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        engine::SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/" + name + ".json", mode);
        engine::Engine::Step();
        return engine::SceneManager::GetSceneByName(name);
    }
};

}  // namespace testing_support
