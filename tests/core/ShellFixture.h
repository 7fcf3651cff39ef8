#pragma once
// The garage shell's tests: a fresh world on tests/fixtures/shell (the "Splash" and "Garage"
// scenes, localisation tables) with an in-memory store, links recorded, and the device language
// English unless a test says otherwise.

#include <memory>
#include <string>

#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "tests/engine/EngineFixture.h"

// The number of a generated name "user" + digits; -1 for any other text.
inline int GeneratedNameNumber(const std::string& name) {
    if (name.size() <= 4 || name.size() > 9 || name.compare(0, 4, "user") != 0) return -1;
    for (size_t i = 4; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    return std::stoi(name.substr(4));
}

class ShellTest : public testing_support::EngineTest {
protected:
    ShellTest() : EngineTest("shell") {}

    void SetUp() override {
        EngineTest::SetUp();
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
        engine::Application::SetURLOpener([](const std::string&) {});
        engine::Application::ClearOpenedURLs();
        engine::Application::SetSystemLanguage("English");
        engine::Random::InitState(7);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PlayerPrefs::Use(nullptr);
        engine::Application::SetURLOpener({});
        engine::Application::SetSystemLanguage("");
    }

    // Loads a scene of the fixture's content by name and runs the frame that completes it.
    engine::Scene* Load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        engine::Engine::Step();
        return engine::SceneManager::GetSceneByName(name);
    }
    // A later launch: the world starts afresh, the store stays, and the splash counted the run.
    engine::Scene* Relaunch() {
        engine::Engine::Reset();
        return LaunchGarage();
    }
    engine::Scene* LaunchGarage() {
        SaveSystem::SetNumberOfRuns();
        return Load("Garage");
    }

    static engine::GameObject* Object(const std::string& path) {
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            if (engine::GameObject* go = engine::SceneManager::GetSceneAt(i)->Find(path)) return go;
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }
    template <class T>
    static T* Get(const std::string& path) {
        engine::GameObject* go = Object(path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (go && !c) ADD_FAILURE() << path << " has no such component";
        return c;
    }
    // Active in the tree: what a player would see of a dialog.
    static bool Shown(const std::string& path) {
        engine::GameObject* go = Object(path);
        return go && go->activeInHierarchy();
    }

private:
    std::unique_ptr<engine::PreferencesStore> store_;
};
