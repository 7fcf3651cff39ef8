#pragma once
// The game's own content (the repository's content/): its scenes loaded by name the way the game
// loads them, with an empty preferences store, and look-ups over the vehicle models in them.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vehicle_physics.h"
#include "tests/engine/EngineFixture.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"

namespace content_testing {

using engine::GameObject;
using engine::Transform;

inline std::string ContentRoot() {
    return std::string(OFFROAD_SOURCE_DIR) + "/content";
}

// The scenes of content/scenes/build.json, in order.
inline std::vector<std::string> BuildList() {
    std::ifstream in(ContentRoot() + "/scenes/build.json");
    EXPECT_TRUE(in.good()) << "content/scenes/build.json";
    const engine::json doc = engine::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (doc.is_object() && doc.contains("scenes"))
        for (const auto& s : doc["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

inline std::vector<Transform*> Children(Transform* t) {
    std::vector<Transform*> out;
    for (int i = 0; t && i < t->childCount(); ++i) out.push_back(t->GetChild(i));
    return out;
}

inline bool Active(Transform* t) {
    return t && t->gameObject()->activeSelf();
}

inline const std::string& Name(Transform* t) {
    return t->gameObject()->name;
}

// The engine's own components; the others are the game's.
inline bool IsEngineType(const std::string& type) {
    static const std::set<std::string> engineTypes = {
        "Transform", "RectTransform", "Canvas",     "EventSystem", "Text",       "Image",
        "Button",    "Dropdown",      "InputField", "AudioSource", "Selectable", "Graphic"};
    return engineTypes.contains(type);
}

template <class Visit>
void ForEachComponent(engine::Scene* scene, const Visit& visit) {
    auto walk = [&](auto& self, Transform* t) -> void {
        for (auto& c : t->gameObject()->components()) visit(*c, t->gameObject()->Path());
        for (Transform* child : Children(t)) self(self, child);
    };
    for (GameObject* root : scene->GetRootGameObjects()) walk(walk, root->transform());
}

// A field of a component by its name, as it would be written in data.
inline engine::json FieldOf(const engine::Component& c, const std::string& name) {
    const engine::TypeInfo& type = engine::TypeRegistry::Of(c);
    const engine::FieldInfo* f = type.FindField(name);
    if (!f) {
        ADD_FAILURE() << type.name << " has no field " << name;
        return nullptr;
    }
    return f->save(f->owner->fromObject(const_cast<engine::Component*>(&c)));
}

// Checks that every field of the game's components in `scene` that names an object or an
// asset is set, and that no list of them holds an empty entry: on inactive objects as on active
// ones, since a page looks its fields up when it opens. A field that the component's
// registration marks as filled while playing (AtRunTime) may stay empty. The objects under
// `others` (a vehicle catalogue, whose models have checks of their own) are left out. Returns the
// number of game components checked.
inline int ExpectEveryLookUpSet(engine::Scene* scene, const std::vector<std::string>& others = {}) {
    int checked = 0;
    ForEachComponent(scene, [&](const engine::Component& c, const std::string& path) {
        const engine::TypeInfo& type = engine::TypeRegistry::Of(c);
        if (IsEngineType(type.name)) return;
        for (const std::string& other : others)
            if (path == other || path.starts_with(other + "/")) return;
        ++checked;
        for (const engine::FieldInfo* f : type.Fields()) {
            // The engine's own fields (an enabled flag) are no look-ups.
            if (f->emptyInData || f->owner->name == "Component" || f->owner->name == "Behaviour")
                continue;
            const engine::json value = FieldOf(c, f->name);
            bool empty = value.is_null();
            if (value.is_array())
                for (const auto& entry : value) empty = empty || entry.is_null();
            EXPECT_FALSE(empty) << path << " " << type.name << "." << f->name << " is not set";
        }
    });
    return checked;
}

inline const engine::Component* Find(engine::Scene* scene, const std::string& type) {
    const engine::Component* found = nullptr;
    ForEachComponent(scene, [&](const engine::Component& c, const std::string&) {
        if (!found && engine::TypeRegistry::Of(c).name == type) found = &c;
    });
    EXPECT_NE(found, nullptr) << "no " << type;
    return found;
}

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        previousRoot_ = engine::Engine::ContentRoot();
        engine::Engine::SetContentRoot(ContentRoot());
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Resources::UnloadAll();
        engine::PlayerPrefs::Use(nullptr);
        engine::Engine::SetContentRoot(previousRoot_);
    }

    // Loads a scene of the build list by name and runs `frames` frames after it has loaded.
    static engine::Scene* Load(const std::string& name, int frames = 3) {
        engine::SceneManager::LoadScene(name);
        engine::Engine::Step();
        for (int i = 0; i < frames; ++i) engine::Engine::Step();
        engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
        EXPECT_TRUE(scene && scene->isLoaded()) << name;
        return scene;
    }

    // The vehicle of a model scene: its first root, named after the model.
    static GameObject* Vehicle(const std::string& model, int frames = 3) {
        engine::Scene* scene = Load(model, frames);
        GameObject* root = scene ? scene->Find(model) : nullptr;
        EXPECT_NE(root, nullptr) << model;
        return root;
    }

private:
    std::string previousRoot_;
    std::unique_ptr<engine::PreferencesStore> store_;
};

}  // namespace content_testing
