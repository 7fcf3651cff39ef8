// Scenes: the build list, loads and unloads (a load asked for in one frame completes at the
// start of the next), and the scene manager's queries.

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace engine {

// Empty until the scene is loaded, and leaves out roots already marked for destruction.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (!loaded_) return out;
    for (auto& r : roots_)
        if (!r->isDestroyPending()) out.push_back(r.get());
    return out;
}

// The index counts raw slots of roots_, including roots waiting to be destroyed, which read as
// null. With roots A, B (being destroyed) and C, GetRoot(2) gives C, while GetRootGameObjects
// returns just A and C, so indexes from one don't fit the other.
GameObject* Scene::GetRoot(int index) const {
    if (!loaded_ || index < 0 || index >= rootCount()) return nullptr;
    GameObject* root = roots_[static_cast<size_t>(index)].get();
    return root->isDestroyPending() ? nullptr : root;
}

GameObject* Scene::Find(const std::string& path) const {
    if (!loaded_) return nullptr;
    return detail::FindByPath(roots_, path);
}

// Reads the build list once per content root and keeps it in statics. The returned reference stays
// valid, but its contents are replaced when a call finds that the root has changed.
const std::vector<std::string>& SceneManager::BuildList() {
    static std::string loadedFrom;
    static std::vector<std::string> list;
    std::string file = Engine::ContentRoot() + "/scenes/build.json";
    if (loadedFrom != file) {
        list.clear();
        // Set before parsing, so a file that fails is logged once and leaves an empty list instead
        // of being read again on every call.
        loadedFrom = file;
        try {
            json doc = detail::ParseFile(file);
            if (doc.contains("scenes") && doc["scenes"].is_array())
                for (auto& s : doc["scenes"])
                    if (s.is_string()) list.push_back(s.get<std::string>());
        } catch (const ContentError& e) {
            Debug::LogError(e.what());
        }
    }
    return list;
}

// Puts a placeholder Scene in `scenes`, which owns it, and a request with a plain pointer to it in
// pendingLoads. CompleteLoads later fills in that same object, so a Scene* obtained before the
// load stays the right one afterwards.
std::shared_ptr<AsyncOperation> World::QueueLoad(PendingLoad load) {
    load.op = std::make_shared<AsyncOperation>();
    // The scene is present (by name) at once, loaded at the start of the next frame.
    auto scene = std::make_unique<Scene>();
    scene->name_ = load.name;
    scene->path_ = load.file;
    scene->buildIndex_ = load.buildIndex;
    load.scene = scene.get();
    scenes.push_back(std::move(scene));
    pendingLoads.push_back(load);
    return load.op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name,
                                                        LoadSceneMode mode) {
    const auto& build = BuildList();
    // Stays -1 for a scene outside the build list, which is still queued. If a name is listed
    // twice, the later index wins.
    int index = -1;
    for (size_t i = 0; i < build.size(); ++i)
        if (build[i] == name) index = static_cast<int>(i);
    return World::Get().QueueLoad(
        {name, Engine::ContentRoot() + "/scenes/" + name + ".json", index, mode, nullptr, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const auto& build = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        Debug::LogError("LoadScene: no scene at build index " + std::to_string(buildIndex));
        // The caller still gets a non-null operation, but nothing is queued behind it, so it
        // doesn't complete.
        auto op = std::make_shared<AsyncOperation>();
        return op;
    }
    return LoadScene(build[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneFile(const std::string& file,
                                                            LoadSceneMode mode) {
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, which keeps the whole
    // string. "a/b/Menu.json" becomes "Menu"; a bare ".json" is too short to be trimmed.
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return World::Get().QueueLoad({name, file, -1, mode, nullptr, nullptr});
}

void SceneManager::UnloadScene(const std::string& name) {
    // Recorded by name and looked up in CompleteLoads, so the scene stays usable for the rest of
    // the frame.
    World::Get().pendingUnloads.push_back(name);
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().scenes)
        if (s->name() == name && !World::IsUnloading(*s)) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    return World::Get().activeScene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // A queued scene can be found by name but has no objects yet, so it is refused here.
    if (!scene || !scene->isLoaded()) return false;
    World::Get().activeScene = scene;
    return true;
}

int SceneManager::sceneCount() {
    // Counts queued scenes too, as does the index of GetSceneAt; check isLoaded() before using
    // one.
    return static_cast<int>(World::Get().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = World::Get().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[static_cast<size_t>(index)].get();
}

const std::vector<Scene*>& SceneManager::ScenesInDrawOrder() {
    World& world = World::Get();
    std::vector<Scene*>& order = world.drawOrder;
    // Written in place, so that a call made while an earlier call's list is walked (the scenes
    // do not change within a frame's drawing or hit tests) leaves that walk the same list.
    size_t n = 0;
    Scene* kept = nullptr;
    auto put = [&](Scene* s) {
        if (n < order.size())
            order[n] = s;
        else
            order.push_back(s);
        ++n;
    };
    for (auto& s : world.scenes) {
        if (s->name() == "DontDestroyOnLoad")
            kept = s.get();
        else
            put(s.get());
    }
    if (kept) put(kept);
    order.resize(n);
    return order;
}

void World::CompleteLoads() {
    for (auto& name : pendingUnloads)
        if (Scene* s = SceneManager::GetSceneByName(name); s && s->name_ != "DontDestroyOnLoad")
            DestroyScene(s);
    pendingUnloads.clear();

    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads);
    for (auto& load : loads) {
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            for (auto& s : scenes)
                if (s.get() != load.scene && s->name_ != "DontDestroyOnLoad")
                    old.push_back(s.get());
            for (Scene* s : old) {
                // A scene queued in the same frame but not yet loaded is dropped as well.
                auto pending =
                    std::find_if(loads.begin(), loads.end(), [s](auto& l) { return l.scene == s; });
                if (pending != loads.end() && pending->scene != load.scene)
                    pending->scene = nullptr;
                DestroyScene(s);
            }
        }
        if (!load.scene) continue;
        Scene* scene = load.scene;
        detail::SceneRenderSettings settings;
        try {
            scene->roots_ = detail::LoadObjects(load.file, &settings);
        } catch (...) {
            std::erase_if(scenes, [scene](auto& s) { return s.get() == scene; });
            // Scenes still queued go too; the ones already loaded this frame stay, whole.
            for (auto& rest : loads)
                if (rest.scene && rest.scene != scene && !rest.scene->loaded_)
                    std::erase_if(scenes, [&rest](auto& s) { return s.get() == rest.scene; });
            throw;
        }
        for (auto& root : scene->roots_) root->scene_ = scene;
        scene->loaded_ = true;
        if (!activeScene || load.mode == LoadSceneMode::Single) {
            // Only the active scene's data sets the sky and ambient light: a scene loaded
            // alongside leaves the ones its host (or the game's code) chose. What the data
            // leaves out starts from the defaults, not from what the scene before chose.
            activeScene = scene;
            settings.ApplyOverDefaults();
        }
        MarkDirty();
        for (auto& root : scene->roots_) root->RefreshActiveInHierarchy(true);
        for (size_t i = 0; i < scene->roots_.size(); ++i)
            Lifecycle::Activate(scene->roots_[i].get());
        load.op->done_ = true;
    }
}

}  // namespace engine
