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
    void Tick() {
        ++counter;
        Log("Tick");
    }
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

// Collects the error lines logged while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Debug::SetSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
    }
    ~LogCapture() { engine::Debug::SetSink(previous_); }
    std::vector<std::string> errors;

private:
    engine::Debug::Sink previous_;
};

// A fresh world for each test, with the content root on a fixture folder (tests/fixtures, or a
// folder inside it) and restored afterwards.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(std::string contentFolder = "")
        : contentRoot_(std::string(OFFROAD_FIXTURES_DIR) +
                       (contentFolder.empty() ? "" : "/" + contentFolder)) {}

    void SetUp() override {
        previousRoot_ = engine::Engine::ContentRoot();
        engine::Engine::Reset();
        engine::Resources::UnloadAll();
        engine::Engine::SetContentRoot(contentRoot_);
        HookLog().clear();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Resources::UnloadAll();
        engine::Engine::SetContentRoot(previousRoot_);
    }
    const std::string& contentRoot() const { return contentRoot_; }
    // Loads a fixture scene and runs the frame that completes the load.
    engine::Scene* LoadFixture(const std::string& name,
                               engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        engine::SceneManager::LoadSceneFile(
            std::string(OFFROAD_FIXTURES_DIR) + "/scenes/" + name + ".json", mode);
        engine::Engine::Step();
        return engine::SceneManager::GetSceneByName(name);
    }

private:
    std::string contentRoot_;
    std::string previousRoot_;
};

}  // namespace testing_support
