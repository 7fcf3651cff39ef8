#pragma once
// The engine's runtime state behind Engine, SceneManager, Time and the lifecycle. Internal to the
// engine layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {

// Activation and deactivation hooks over subtrees.
class Lifecycle {
public:
    // Runs Awake and OnEnable, in pre-order, on every behaviour of `root`'s subtree that is now
    // active in the hierarchy and has not run them.
    static void Activate(GameObject* root);
    // Runs OnDisable, in pre-order, on every behaviour of the subtree whose OnEnable ran.
    static void Deactivate(GameObject* root);
    static void EnableBehaviour(Behaviour* b);
    static void DisableBehaviour(Behaviour* b);
    static void RunStarts();
};

class World {
public:
    static World& Get();

    // Scenes in load order.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<Scene*> drawOrder;  // SceneManager::ScenesInDrawOrder's
    Scene* activeScene = nullptr;
    Scene* dontDestroyScene();

    struct PendingLoad {
        std::string name;
        std::string file;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;
        Scene* scene = nullptr;  // present, not yet loaded
    };
    std::vector<PendingLoad> pendingLoads;
    std::vector<std::string> pendingUnloads;

    // Time, in double precision so that long runs stay exact.
    std::unique_ptr<Clock> clock;
    double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, realtime = 0;
    double fixedTime = 0, fixedAccumulator = 0;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;

    // Dispatch lists, rebuilt in tree order when the structure changes.
    bool structureDirty = true;
    // Counts the changes of structure; never reset, so a cache outliving a reset still sees one.
    uint64_t structureVersion = 1;
    std::vector<Behaviour*> updateList, fixedUpdateList, lateUpdateList;
    void MarkDirty() {
        structureDirty = true;
        ++structureVersion;
    }
    void RebuildLists();
    // Of each list, what runs (enabled, started, alive) as of the last look, with its place in
    // the list: a phase walks only these, and the whole list from there on only once something
    // begins to run during it.
    struct Running {
        Behaviour* behaviour;
        size_t index;
    };
    std::vector<Running> updateRunning, fixedUpdateRunning, lateUpdateRunning;
    bool runningDirty = true;
    // Counts the behaviours that began to run (enabled once started, or started while enabled).
    uint64_t runningGrowth = 0;
    void RunningChanged(bool grew) {
        runningDirty = true;
        if (grew) ++runningGrowth;
    }
    void RebuildRunning();
    static bool Runs(const Behaviour* b) { return b->enabledState_ && b->started_ && b->IsAlive(); }
    // Runs `Hook` (a constant, so each call is a plain virtual one).
    template <void (Behaviour::*Hook)()>
    void Dispatch(const std::vector<Behaviour*>& list, const std::vector<Running>& running);

    std::vector<Ref<Behaviour>> pendingStarts;

    struct DelayedDestroy {
        Ref<Object> object;
        double time;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<Object*> pendingDestroys;
    void ProcessDestroys();
    void RequestDestroy(Object* object, float delay);
    void MoveToDontDestroy(GameObject* object);

    struct RunningCoroutine {
        Ref<Behaviour> owner;
        std::unique_ptr<Coroutine> routine;
        bool cancelled = false;  // or finished; freed by the next sweep
    };
    std::vector<std::unique_ptr<RunningCoroutine>> coroutines;
    int coroutineDepth = 0;  // routines stepping right now (they may start or stop others)
    void StartCoroutine(Behaviour* owner, Coroutine routine);
    void StopCoroutines(Behaviour* owner);
    void RunCoroutines();
    void StepCoroutine(RunningCoroutine* e);
    void SweepCoroutines();

    struct PendingInvoke {
        Ref<Behaviour> owner;
        std::string method;
        double time;
        double repeatRate;  // < 0: once
        bool cancelled = false;
    };
    std::vector<PendingInvoke> invokes;
    void RunInvokes();

    std::vector<Engine::Hook> frameStartHooks, fixedStepHooks, endOfFrameHooks, resetHooks;

    void Step();
    void Reset();
    void CompleteLoads();
    std::shared_ptr<AsyncOperation> QueueLoad(PendingLoad load);
    static bool IsUnloading(const Scene& s) { return s.unloading_; }
    void DestroyScene(Scene* scene);
    // Deletes an object now: hooks first (disable, then destroy), then memory.
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    Scene* SceneForNewObjects();
    // Takes an object out of its parent's child list or its scene's roots; null when neither
    // holds it.
    static std::unique_ptr<GameObject> Detach(GameObject* go);
    // Makes every handle into the subtree read null.
    static void KillHandles(GameObject* root);
};

}  // namespace engine
