/*
 * Drives one frame of the engine at a time and owns the scenes, queues and lists that the frame
 * works through. Step advances the clocks, completes loads, runs pending Starts, then the fixed
 * steps, Update, delayed destroys, invokes, coroutines and LateUpdate, and frees destroyed objects
 * near the end. A destroy request kills the handles at once but leaves the memory standing until
 * ProcessDestroys, so hooks can run over lists of raw pointers. Changes of structure or of enabled
 * state set dirty flags, and the lists are rebuilt from them before the next phase is dispatched.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Web.h"

namespace engine {

// ---------------- Lifecycle ----------------

namespace {
// The state a behaviour ought to be in, as opposed to enabledState_, which records the state its
// hooks were last told about. Enabling and disabling close the gap between the two.
bool ShouldBeEnabled(Behaviour* b) {
    return b->IsAlive() && b->enabled() && b->gameObject()->activeInHierarchy();
}

// Brings every behaviour of the subtree in line with its object's state, in pre-order.
template <class Visit>
void ForEachBehaviour(GameObject* go, const Visit& visit) {
    // Walked by index with the size read again each time, because a hook called by `visit` may add
    // components or children and move the vector. Those appended are visited in the same pass.
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(comps[i].get())) visit(b);
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i) ForEachBehaviour(children[i].get(), visit);
}
}  // namespace

// Awake depends only on the object being active, so a behaviour with `enabled` off still gets it,
// once in its life. OnEnable then needs the behaviour's own flag too.
void Lifecycle::EnableBehaviour(Behaviour* b) {
    if (!b->gameObject()->activeInHierarchy() || !b->IsAlive()) return;
    if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
    }
    // Checked again after Awake, which may have disabled the behaviour, deactivated its object or
    // destroyed it.
    if (ShouldBeEnabled(b) && !b->enabledState_) {
        // Set before the hook, so a nested enable from inside OnEnable does not run it twice.
        b->enabledState_ = true;
        // Counts as growth only when Start already ran: a behaviour enabled for the first time
        // does not receive updates until RunStarts reaches it.
        World::Get().RunningChanged(b->started_);
        b->OnEnable();
        // pendingStart_ keeps one queue entry per behaviour, so disabling and enabling it again
        // before its Start does not queue it twice.
        if (!b->started_ && !b->pendingStart_) {
            b->pendingStart_ = true;
            World::Get().pendingStarts.push_back(b);
        }
    }
}

// Does nothing unless OnEnable ran, which keeps the two hooks paired. The behaviour's coroutines
// are cancelled rather than paused, so enabling it again does not resume them.
void Lifecycle::DisableBehaviour(Behaviour* b) {
    if (!b->enabledState_) return;
    b->enabledState_ = false;
    World::Get().RunningChanged(false);
    World::Get().StopCoroutines(b);
    b->OnDisable();
}

void Lifecycle::Activate(GameObject* root) {
    if (!root->activeInHierarchy()) return;
    ForEachBehaviour(root, [](Behaviour* b) { EnableBehaviour(b); });
}

// The active state of the subtree must be updated before this call, since behaviours that should
// still be enabled are left alone.
void Lifecycle::Deactivate(GameObject* root) {
    ForEachBehaviour(root, [](Behaviour* b) {
        if (b->enabledState_ && !ShouldBeEnabled(b)) DisableBehaviour(b);
    });
}

void Lifecycle::RunStarts() {
    World& w = World::Get();
    // Starts may enable further behaviours; those start in the same pass.
    for (size_t i = 0; i < w.pendingStarts.size(); ++i) {
        // Entries are weak handles, so a behaviour destroyed while waiting reads null here and is
        // skipped.
        Behaviour* b = w.pendingStarts[i].Get();
        if (!b || b->started_) continue;
        if (!b->enabledState_) {
            b->pendingStart_ = false;  // re-queued when enabled again
            continue;
        }
        // Marked as started before the hook, so that if Start disables and enables its own
        // behaviour, it is not queued for a second Start.
        b->started_ = true;
        b->pendingStart_ = false;
        w.RunningChanged(true);
        b->Start();
    }
    w.pendingStarts.clear();
}

// ---------------- World ----------------

World& World::Get() {
    static World world;
    return world;
}

// Found by name and made on first use, so it comes back on demand after a reset has destroyed it.
// The pointer survives growth of `scenes`, which holds its scenes through unique_ptr.
Scene* World::dontDestroyScene() {
    for (auto& s : scenes)
        if (s->name_ == "DontDestroyOnLoad") return s.get();
    auto s = std::make_unique<Scene>();
    s->name_ = "DontDestroyOnLoad";
    s->loaded_ = true;
    scenes.push_back(std::move(s));
    return scenes.back().get();
}

// Remembers its choice in activeScene: the first loaded scene other than the persistent one, or a
// new empty scene.
Scene* World::SceneForNewObjects() {
    if (activeScene) return activeScene;
    for (auto& s : scenes)
        if (s->loaded_ && s->name_ != "DontDestroyOnLoad") return activeScene = s.get();
    // No scene yet: objects made by code (tests, tools) go to a scene of their own.
    auto s = std::make_unique<Scene>();
    s->name_ = "Untitled";
    s->loaded_ = true;
    scenes.push_back(std::move(s));
    activeScene = scenes.back().get();
    return activeScene;
}

// Collects behaviours by the hooks their type has, whether or not they are enabled; RebuildRunning
// filters them afterwards. A type without Update therefore costs nothing in that phase.
void World::RebuildLists() {
    updateList.clear();
    fixedUpdateList.clear();
    lateUpdateList.clear();
    auto visit = [&](auto& self, GameObject* go) -> void {
        for (auto& c : go->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            const TypeInfo& info = TypeRegistry::Of(*b);
            if (info.hasUpdate) updateList.push_back(b);
            if (info.hasFixedUpdate) fixedUpdateList.push_back(b);
            if (info.hasLateUpdate) lateUpdateList.push_back(b);
        }
        for (auto& child : go->transform()->children()) self(self, child.get());
    };
    for (auto& s : scenes)
        if (s->loaded_)
            for (auto& root : s->roots_) visit(visit, root.get());
    structureDirty = false;
    // The running lists store positions in the lists just rebuilt, so they are stale now.
    runningDirty = true;
}

void World::RebuildRunning() {
    const auto keep = [](const std::vector<Behaviour*>& list, std::vector<Running>& running) {
        running.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (Runs(list[i])) running.push_back({list[i], i});
    };
    keep(updateList, updateRunning);
    keep(fixedUpdateList, fixedUpdateRunning);
    keep(lateUpdateList, lateUpdateRunning);
    runningDirty = false;
}

// Queues an object or component for destruction. Killing the handles at once makes it count as
// dead for the rest of the frame, and a second request for it returns at the IsAlive check.
void World::RequestDestroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.0f) {
        // Due in scaled time, so a timeScale of 0 holds it back. The weak handle reads null if the
        // object is destroyed sooner.
        delayedDestroys.push_back({object, time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->isAsset()) {
            Debug::LogError("Destroy: " + go->name + " is a resource template");
            return;
        }
        KillHandles(go);
        go->destroyPending_ = true;
        pendingDestroys.push_back(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroy: a transform cannot be removed from its object");
            return;
        }
        c->KillHandles();
        pendingDestroys.push_back(c);
    }
    MarkDirty();
}

// Hands ownership of the subtree to the caller; dropping the result frees it. A parent's child
// list takes precedence over the scene's roots.
std::unique_ptr<GameObject> World::Detach(GameObject* go) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* p = go->transform()->parent())
        list = &p->children_;
    else if (Scene* s = go->scene())
        list = &s->roots_;
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == go; });
    if (it == list->end()) return nullptr;
    go->transform()->Unlist();
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    return owned;
}

void World::KillHandles(GameObject* root) {
    for (auto& c : root->components()) c->KillHandles();
    root->KillHandles();
    for (auto& child : root->transform()->children()) KillHandles(child.get());
}

// Works on root objects only; a child, or an object already in the persistent scene, is left where
// it is.
void World::MoveToDontDestroy(GameObject* object) {
    if (!object || object->transform()->parent()) return;
    Scene* from = object->scene();
    Scene* to = dontDestroyScene();
    if (!from || from == to) return;
    std::unique_ptr<GameObject> owned = Detach(object);
    if (!owned) return;
    to->roots_.push_back(std::move(owned));
    object->scene_ = to;
    MarkDirty();
}

namespace {
// Starts at the parent, so the object's own pending flag does not count.
bool HasPendingAncestor(GameObject* go) {
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        if (t->gameObject()->isDestroyPending()) return true;
    return false;
}
}  // namespace

// Requires that no ancestor is being destroyed in the same batch, or the subtree would be freed
// twice; ProcessDestroys filters for that.
void World::DestroyNow(GameObject* go) {
    // Disabling before destroying is guaranteed.
    go->RefreshActiveInHierarchy(false);
    Lifecycle::Deactivate(go);
    ForEachBehaviour(go, [&](Behaviour* b) {
        // Repeated here because DisableBehaviour returns early for a behaviour that was not
        // enabled. OnDestroy goes only to those that had Awake.
        StopCoroutines(b);
        if (b->awoken_) b->OnDestroy();
    });
    std::unique_ptr<GameObject> owned = Detach(go);
    // The dispatch lists still hold raw pointers into this subtree, so they must be rebuilt before
    // the next phase walks them.
    MarkDirty();
    // `owned` goes out of scope here: the subtree's memory is freed.
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Lifecycle::DisableBehaviour(b);
        StopCoroutines(b);
        if (b->awoken_) b->OnDestroy();
    }
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    // Frees the component, so `c` must not be used after this.
    if (it != comps.end()) comps.erase(it);
    MarkDirty();
}

// Loops because OnDisable and OnDestroy may request further destroys. Swapping the queue out lets
// them append to a fresh one while this batch is walked.
void World::ProcessDestroys() {
    while (!pendingDestroys.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroys);
        // Drop what a destroyed ancestor takes with it, while everything is still standing.
        std::vector<Object*> roots;
        for (Object* o : batch) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                // If a parent and its child are both queued, the child is dropped here and goes
                // with the parent. A component of a pending object is dropped likewise.
                if (!HasPendingAncestor(go)) roots.push_back(o);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                GameObject* owner = c->gameObject();
                if (!owner->isDestroyPending() && !HasPendingAncestor(owner)) roots.push_back(o);
            }
        }
        // Sorting brings duplicates together for `unique`, so nothing is deleted twice.
        // Destruction within a batch thus follows addresses, not the order of requests.
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        for (Object* o : roots) {
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else
                DestroyComponentNow(static_cast<Component*>(o));
        }
    }
}

// Runs the routine up to its first suspension before returning, so that part executes inside the
// caller. Later steps come from RunCoroutines.
void World::StartCoroutine(Behaviour* owner, Coroutine routine) {
    if (!owner || !owner->isActiveAndEnabled()) {
        Debug::LogWarning("StartCoroutine: " + (owner ? owner->name() : std::string("?")) +
                          " is not active");
        return;
    }
    auto entry = std::make_unique<RunningCoroutine>();
    entry->owner = owner;
    entry->routine = std::make_unique<Coroutine>(std::move(routine));
    // Stays valid while the routine starts others and the vector moves, since the entry itself is
    // on the heap.
    RunningCoroutine* raw = entry.get();
    coroutines.push_back(std::move(entry));
    StepCoroutine(raw);
    SweepCoroutines();
}

// Only flags the entries, so a routine may stop its own owner's coroutines while it is being
// stepped.
void World::StopCoroutines(Behaviour* owner) {
    Ref<Behaviour> ref(owner);
    for (auto& e : coroutines)
        if (e->owner == ref) e->cancelled = true;
    SweepCoroutines();
}

// Step returns true once the routine has finished. The depth count holds back nested sweeps, so
// `e` still exists when Step returns.
void World::StepCoroutine(RunningCoroutine* e) {
    ++coroutineDepth;
    if (e->routine->Step()) e->cancelled = true;
    --coroutineDepth;
}

void World::SweepCoroutines() {
    // Entries are only freed outside every routine's step, so no frame is destroyed while it
    // runs and the pass below can walk the list by index.
    if (coroutineDepth == 0) std::erase_if(coroutines, [](auto& e) { return e->cancelled; });
}

void World::RunCoroutines() {
    // Routines started during this pass wait for the next frame.
    for (size_t i = 0, count = coroutines.size(); i < count; ++i) {
        RunningCoroutine* e = coroutines[i].get();
        if (e->cancelled) continue;
        // An inactive owner ends its routine for good.
        if (!e->owner || !e->owner->isActiveAndEnabled()) {
            e->cancelled = true;
            continue;
        }
        StepCoroutine(e);
    }
    SweepCoroutines();
}

// Calls the methods that are due. Invokes added during the pass lie beyond `count` and wait for
// the next frame.
void World::RunInvokes() {
    size_t count = invokes.size();
    for (size_t i = 0; i < count && i < invokes.size(); ++i) {
        // Copy: the call may add invokes and move the vector.
        PendingInvoke inv = invokes[i];
        if (inv.cancelled) continue;
        Behaviour* owner = inv.owner.Get();
        if (!owner) {
            invokes[i].cancelled = true;
            continue;
        }
        if (time + 1e-6 < inv.time) continue;  // delays are floats
        // The entry is updated before the call, which may change the list. A repeat moves on from
        // its due time, not from now, and fires at most once per frame: due at 1.0 with a rate of
        // 0.1, it fires at 1.25, is then due at 1.1, and fires again next frame.
        if (inv.repeatRate > 0)
            invokes[i].time += inv.repeatRate;
        else
            invokes[i].cancelled = true;
        if (!CallMethod(owner, inv.method))
            Debug::LogError("Invoke: " + owner->Type().name + " has no method " + inv.method);
    }
    std::erase_if(invokes, [](const PendingInvoke& inv) { return inv.cancelled; });
}

void World::DestroyScene(Scene* scene) {
    // Destroys already asked for go first, while everything they point at still stands.
    ProcessDestroys();
    scene->unloading_ = true;
    // Every handle into the scene dies before any hook runs, so a hook cannot queue a destroy
    // of an object that is about to be freed with the scene.
    for (auto& root : scene->roots_) {
        KillHandles(root.get());
        root->destroyPending_ = true;
    }
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
    // Hooks run during the teardown may have asked to destroy objects in other scenes.
    ProcessDestroys();
    if (activeScene == scene) activeScene = nullptr;
    std::erase_if(scenes, [scene](auto& s) { return s.get() == scene; });
    MarkDirty();
}

// Say the running entries stand at 0, 2 and 5, and the hook at 2 enables a started behaviour at 4.
// The first loop stops with `next` at 3, and the second walks 3 onwards, reaching 4 and 5. Had it
// stood at 1, it would wait for the next phase.
template <void (Behaviour::*Hook)()>
void World::Dispatch(const std::vector<Behaviour*>& list, const std::vector<Running>& running) {
    // The lists are only rebuilt between phases and nothing is freed before the end of the
    // frame, so iterating them in place is safe while hooks add or destroy things. What stops
    // running during the phase is skipped; once something begins to run, the rest of the phase
    // walks the whole list, so it runs in this phase when it stands further on.
    const uint64_t growth = runningGrowth;
    size_t next = 0;
    for (size_t r = 0, m = running.size(); r < m && runningGrowth == growth; ++r) {
        Behaviour* b = running[r].behaviour;
        next = running[r].index + 1;
        if (Runs(b)) (b->*Hook)();
    }
    if (runningGrowth == growth) return;
    for (size_t i = next, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (Runs(b)) (b->*Hook)();
    }
}

void World::Step() {
    if (!clock) clock = std::make_unique<VirtualClock>();
    double dt = clock->NextFrameDelta();
    // Written as a negation so that NaN becomes 0 too, not just negative values.
    if (!(dt >= 0)) dt = 0;
    realtime += dt;
    // After a long stall realtime takes the full delta, while the game clocks advance by at most
    // the maximum.
    unscaledDeltaTime = std::min(dt, static_cast<double>(Time::maximumDeltaTime()));
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;

    // Loads and requests complete before RunStarts, so behaviours first enabled by them get Start
    // in this same frame.
    CompleteLoads();
    WebRequest::PollAll();
    for (auto& hook : frameStartHooks) hook();

    Lifecycle::RunStarts();

    // Fixed steps for the scaled time accumulated.
    fixedAccumulator += deltaTime;
    const double step = Time::kFixedDeltaTime;
    // With a step of 0.02, an accumulated 0.05 gives two steps and carries 0.01 into the next
    // frame. The small tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator + 1e-9 >= step) {
        fixedAccumulator -= step;
        fixedTime += step;
        inFixedStep = true;
        if (structureDirty) RebuildLists();
        if (runningDirty) RebuildRunning();
        Dispatch<&Behaviour::FixedUpdate>(fixedUpdateList, fixedUpdateRunning);
        for (auto& hook : fixedStepHooks) hook();
        inFixedStep = false;
        // Frees objects between fixed steps, so the next step rebuilds its lists without them.
        ProcessDestroys();
    }

    if (structureDirty) RebuildLists();
    if (runningDirty) RebuildRunning();
    Dispatch<&Behaviour::Update>(updateList, updateRunning);

    // Runs after Update, so an object due now still had its Update but gets no LateUpdate. A zero
    // delay goes to the other queue, so `it` stays valid.
    for (auto it = delayedDestroys.begin(); it != delayedDestroys.end();) {
        if (time + 1e-6 >= it->time) {
            Object* o = it->object.Get();
            it = delayedDestroys.erase(it);
            if (o) RequestDestroy(o, 0.0f);
        } else {
            ++it;
        }
    }
    RunInvokes();
    RunCoroutines();

    if (structureDirty) RebuildLists();
    if (runningDirty) RebuildRunning();
    Dispatch<&Behaviour::LateUpdate>(lateUpdateList, lateUpdateRunning);

    ProcessDestroys();
    Input::EndFrame();
    for (auto& hook : endOfFrameHooks) hook();
    // The frame's writes become durable together.
    PlayerPrefs::EndFrame();
}

// Scenes are destroyed before the queues are cleared, because their hooks may still add entries.
// The clock and the registered hooks are not cleared here.
void World::Reset() {
    pendingLoads.clear();
    pendingUnloads.clear();
    while (!scenes.empty()) DestroyScene(scenes.back().get());
    ProcessDestroys();
    coroutines.clear();
    invokes.clear();
    delayedDestroys.clear();
    pendingStarts.clear();
    activeScene = nullptr;
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtime = fixedTime = fixedAccumulator =
        0;
    timeScale = 1.0f;
    frameCount = 0;
    MarkDirty();
    Input::Reset();
    for (auto& hook : resetHooks) hook();
}

}  // namespace engine
