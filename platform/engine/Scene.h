#pragma once
// Scenes: JSON under the content folder's scenes/, loaded singly or additively. A load asked for
// in frame N completes at the start of frame N+1. A scene's "renderSettings" block
// ({"ambientLight": [r, g, b, a], "skybox": "Path" or null}) sets the sky and ambient light when
// the scene becomes the active one (a single load, or the first scene), and what the block
// leaves out takes its default (no sky, ambient RenderSettings::kDefaultAmbientLight); a scene
// loaded additively beside it leaves them.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // Empty while the scene is still loading.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // A root by index without building a list (for walks each frame); null while loading, out of
    // range or for a root whose destruction is pending.
    GameObject* GetRoot(int index) const;
    // A root object by name, or a path "root/child".
    GameObject* Find(const std::string& path) const;

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneLoader;
    friend GameObject* Instantiate(GameObject*, Vector3, Quaternion, Transform*);
    std::string name_, path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class World;
    bool done_ = false;
};

class SceneManager {
public:
    static std::shared_ptr<AsyncOperation> LoadScene(const std::string& name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadScene(int buildIndex,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        return LoadScene(name, mode);
    }
    // Loads a scene file from any path (tests and tools); completes at the start of next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneFile(
        const std::string& file, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads at the start of the next frame.
    static void UnloadScene(const std::string& name);

    // A scene present by name (loaded, or still loading); null when none.
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // The scenes as the screen stacks them: in load order, with the objects kept across loads
    // (overlays such as an ad's screen) over all of them. Kept by the world and written again
    // in place on each call (nothing is allocated once it has held as many scenes).
    static const std::vector<Scene*>& ScenesInDrawOrder();

    // The scene names of content/scenes/build.json, in order.
    static const std::vector<std::string>& BuildList();
};

}  // namespace engine
