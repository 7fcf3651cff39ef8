/*
 * Pins down when behaviour hooks run and in what order, across loading, activation, enabling,
 * destroying and reset. The usual path is to load the "lifecycle" fixture scene or build objects
 * in code, act on them, advance frames with Engine::Step, then compare the shared hook log that
 * Recorder components write to. The log keeps growing until it is cleared, so tests clear it just
 * before the action they measure. Entries read label.Hook, and Only picks out the entries of one
 * hook.
 */
#include "tests/engine/EngineFixture.h"

using namespace engine;
using testing_support::HookLog;
using testing_support::Only;
using testing_support::Recorder;
using Strings = std::vector<std::string>;

class LifecycleTest : public testing_support::EngineTest {};

TEST_F(LifecycleTest, LoadRunsAwakeAndEnableInTreeOrderThenStartBeforeUpdate) {
    LoadFixture("lifecycle");
    // Update and LateUpdate are already logged, so LoadFixture runs a frame as well as loading. B
    // logs Awake alone: its object is active but its component is disabled, so OnEnable, Start and
    // Update wait. H is missing because its object is inactive.
    EXPECT_EQ(HookLog(),
              (Strings{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "C.Awake",
                       "C.OnEnable", "B.Awake", "A1.Start", "A2.Start", "C.Start", "A1.Update",
                       "A2.Update", "C.Update", "A1.LateUpdate", "A2.LateUpdate", "C.LateUpdate"}));
    HookLog().clear();
    Engine::Step();
    EXPECT_EQ(Only("Start"), Strings{}) << "Start runs once";
    EXPECT_EQ(Only("Update"), (Strings{"A1.Update", "A2.Update", "C.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* hidden = scene->Find("A/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeInHierarchy());
    // The four are A1, A2, C and B; a disabled component still wakes, while one on an inactive
    // object does not.
    EXPECT_EQ(Only("Awake").size(), 4u);
    HookLog().clear();
    hidden->SetActive(true);
    EXPECT_EQ(HookLog(), (Strings{"H.Awake", "H.OnEnable"}));
    HookLog().clear();
    Engine::Step();
    // Activation ran Awake and OnEnable inside SetActive, but Start is held back until the next
    // frame.
    EXPECT_EQ(Only("Start"), Strings{"H.Start"});
    HookLog().clear();
    hidden->SetActive(false);
    hidden->SetActive(true);
    EXPECT_EQ(HookLog(), (Strings{"H.OnDisable", "H.OnEnable"}))
        << "Awake runs on first activation only";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeInPreOrder) {
    Scene* scene = LoadFixture("lifecycle");
    HookLog().clear();
    scene->Find("A")->SetActive(false);
    // H also sits under A, yet logs no OnDisable because it was never enabled.
    EXPECT_EQ(HookLog(), (Strings{"A1.OnDisable", "A2.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(scene->Find("A/Child")->activeInHierarchy());
    // Deactivating the parent leaves the child's own flag set; only the state derived from its
    // ancestors changes.
    EXPECT_TRUE(scene->Find("A/Child")->activeSelf());
    HookLog().clear();
    Engine::Step();
    // Nothing at all updates: A's subtree is inactive, and B's component is disabled in the
    // fixture.
    EXPECT_EQ(Only("Update"), Strings{});
}

TEST_F(LifecycleTest, EnablingABehaviourLateStartsItBeforeItsFirstUpdate) {
    Scene* scene = LoadFixture("lifecycle");
    auto* b = scene->Find("B")->GetComponent<Recorder>();
    HookLog().clear();
    b->SetEnabled(true);
    EXPECT_EQ(HookLog(), Strings{"B.OnEnable"});
    Engine::Step();
    EXPECT_EQ(Only("Start"), Strings{"B.Start"});
    EXPECT_EQ(Only("Update").back(), "B.Update");
}

// Enables its target when it starts, the way a builder shows the trailer it was set up with.
class EnablesOnStart : public Behaviour {
public:
    Ref<Behaviour> target;
    // Start waits for a frame, whereas Awake and OnEnable run inside AddComponent. That leaves the
    // caller time to set target after adding the component, and it must do so before the next
    // Step.
    void Start() override { target->SetEnabled(true); }
};

TEST_F(LifecycleTest, ABehaviourEnabledInAnotherOnesStartStartsAndUpdatesInThatFrame) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject::Create("Builder")->AddComponent<EnablesOnStart>()->target =
        scene->Find("B")->GetComponent<Recorder>();
    HookLog().clear();
    Engine::Step();
    // B is enabled while behaviours are already being started, so the engine has to pick up such
    // late arrivals before it goes on to Update. Otherwise B would start a frame late or update
    // without a Start.
    EXPECT_EQ(Only("Start"), Strings{"B.Start"});
    EXPECT_EQ(Only("Update").back(), "B.Update");
}

// Makes one object with a recorder in its first Update.
class MakesOneInUpdate : public Behaviour {
public:
    void Update() override {
        // Without this guard the second frame would make another object, whose Awake and OnEnable
        // would also land in the log.
        if (made) return;
        made = true;
        GameObject::Create("Made")->AddComponent<Recorder>()->label = "N";
    }
    bool made = false;
};

TEST_F(LifecycleTest, AnObjectMadeDuringAFrameGetsNoUpdateOrLateUpdateBeforeItsStart) {
    GameObject::Create("Maker")->AddComponent<MakesOneInUpdate>();
    // The first frame creates the object during Update, and the second gives it Start and then its
    // per-frame hooks. An Update or LateUpdate from the first frame would show up ahead of
    // N.Start.
    Engine::Steps(2);
    // Awake and OnEnable run inside AddComponent, before the label is set.
    EXPECT_EQ(HookLog(), (Strings{".Awake", ".OnEnable", "N.Start", "N.FixedUpdate", "N.Update",
                                  "N.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysAtTheEndOfTheFrame) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* a = scene->Find("A");
    Ref<GameObject> handle = a;
    Ref<Recorder> childRecorder = scene->Find("A/Child")->GetComponent<Recorder>();
    HookLog().clear();
    Destroy(a);
    EXPECT_TRUE(handle == nullptr) << "handles read null at once";
    EXPECT_TRUE(childRecorder == nullptr) << "so do handles into the subtree";
    // The two roots are A and B. Handles already read null, but the raw pointer a still points at
    // a standing object until the frame ends.
    EXPECT_EQ(scene->rootCount(), 2) << "the object stands until the end of the frame";
    EXPECT_EQ(HookLog(), Strings{});
    Engine::Step();
    // Disabled before destroyed; the never-woken hidden child gets no OnDestroy.
    EXPECT_EQ(HookLog(), (Strings{"A1.OnDisable", "A2.OnDisable", "C.OnDisable", "A1.OnDestroy",
                                  "A2.OnDestroy", "C.OnDestroy"}));
    EXPECT_EQ(scene->rootCount(), 1);
    EXPECT_EQ(scene->GetRootGameObjects()[0]->name, "B");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* a = scene->Find("A");
    auto recorders = a->GetComponents<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    Destroy(recorders[0]);
    // The lookup skips A1 even though no frame has ended since Destroy, so callers never get back
    // a component that is waiting to be freed.
    EXPECT_EQ(a->GetComponent<Recorder>(), recorders[1]) << "a destroyed component is not found";
    HookLog().clear();
    Engine::Step();
    EXPECT_EQ(Only("OnDestroy"), Strings{"A1.OnDestroy"});
    EXPECT_EQ(a->GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Scene* scene = LoadFixture("lifecycle");
    Ref<GameObject> b = scene->Find("B");
    Destroy(b.Get(), 0.5f);
    Engine::Steps(20);  // 1/3 s
    EXPECT_TRUE(b);
    // 35 frames in all at 1/60 s make about 0.58 s, past the 0.5 s delay; the 20 frames before
    // came to about 0.33 s.
    Engine::Steps(15);
    EXPECT_FALSE(b);
}

TEST_F(LifecycleTest, AddComponentAtRunTimeWakesAtOnceAndStartsNextFrame) {
    Scene* scene = LoadFixture("lifecycle");
    HookLog().clear();
    auto* r = scene->Find("A/Child")->AddComponent<Recorder>();
    EXPECT_EQ(HookLog(), (Strings{".Awake", ".OnEnable"}));
    r->label = "N";
    Engine::Step();
    EXPECT_EQ(Only("Start"), Strings{"N.Start"});
}

TEST_F(LifecycleTest, UpdateOrderFollowsSceneLoadOrderThenTree) {
    LoadFixture("lifecycle");
    SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/second.json",
                                LoadSceneMode::Additive);
    // This frame takes the newly loaded S through its Start, so the next one shows the settled
    // order of both scenes.
    Engine::Step();
    HookLog().clear();
    Engine::Step();
    EXPECT_EQ(Only("Update"), (Strings{"A1.Update", "A2.Update", "C.Update", "S.Update"}));
}

class Counter : public Behaviour {
public:
    // Shared by all instances, so one number shows whether any Counter updated. It outlives a
    // test, hence the reset before counting.
    static inline int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(LifecycleTest, ObjectsMadeByCodeRunHooks) {
    GameObject* go = GameObject::Create("Made");
    go->AddComponent<Counter>();
    Counter::updates = 0;
    Engine::Steps(3);
    EXPECT_EQ(Counter::updates, 3);
    GameObject* child = GameObject::Create("Child", go->transform());
    child->AddComponent<Counter>();
    // Switching off the parent silences the child as well. Both would add to the same count, so a
    // total still at 3 proves that neither ran.
    go->SetActive(false);
    Engine::Steps(2);
    EXPECT_EQ(Counter::updates, 3);
}

// Switches its targets on or off in each Update.
class Toggler : public Behaviour {
public:
    std::vector<Ref<Behaviour>> targets;
    void Update() override {
        // Flips each target from its own current state, so a target left in the list alternates
        // between on and off from frame to frame.
        for (auto& t : targets) t->SetEnabled(!t->enabled());
    }
};

// What a hook switches on or off runs in the same phase when it stands further on in the tree,
// and not when its turn has passed; the next phase sees the new state throughout.
TEST_F(LifecycleTest, ABehaviourSwitchedDuringAPhaseRunsThereOnlyWhenItsTurnIsStillToCome) {
    auto recorder = [](const char* name) {
        auto* r = GameObject::Create(name)->AddComponent<Recorder>();
        r->label = name;
        return r;
    };
    // Creation order sets the turn order F, Toggler, L, which puts one target on either side of
    // the toggler. Creating them in another order would change the expected results.
    Recorder* first = recorder("F");
    auto* toggler = GameObject::Create("Toggler")->AddComponent<Toggler>();
    Recorder* last = recorder("L");
    Engine::Step();  // all started
    toggler->targets = {first, last};
    first->SetEnabled(false);
    last->SetEnabled(false);
    HookLog().clear();
    Engine::Step();  // switched on by the toggler
    // F's turn had passed when it was switched on, while L's was still to come. By LateUpdate both
    // are on, so both run.
    EXPECT_EQ(Only("Update"), Strings{"L.Update"});
    EXPECT_EQ(Only("LateUpdate"), (Strings{"F.LateUpdate", "L.LateUpdate"}));
    HookLog().clear();
    Engine::Step();  // switched off by the toggler
    // The mirror case: F updates before the toggler switches it off, L is switched off before its
    // turn, and LateUpdate finds neither enabled.
    EXPECT_EQ(Only("Update"), Strings{"F.Update"});
    EXPECT_EQ(Only("LateUpdate"), Strings{});
    toggler->targets = {last};
    HookLog().clear();
    Engine::Step();  // on again, while the first stays off
    EXPECT_EQ(Only("Update"), Strings{"L.Update"});
    EXPECT_EQ(Only("LateUpdate"), Strings{"L.LateUpdate"});
}

class SingletonProbe : public SceneSingleton<SingletonProbe> {};

TEST_F(LifecycleTest, SceneSingletonKeepsTheFirstAndDestroysDuplicates) {
    GameObject* first = GameObject::Create("First");
    first->AddComponent<SingletonProbe>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<SingletonProbe>();
    // The handle is made after the duplicate was marked for destruction and still reads null. The
    // raw pointer can be used here because the object stands until the frame ends.
    Ref<GameObject> secondHandle = second;
    EXPECT_EQ(SingletonProbe::instance.Get(), first->GetComponent<SingletonProbe>());
    EXPECT_FALSE(secondHandle) << "a later duplicate destroys its own object";
    Destroy(first);
    // The instance reads null at once, before any frame has run OnDestroy, and a later newcomer
    // can then take the place.
    EXPECT_EQ(SingletonProbe::instance.Get(), nullptr);
    Engine::Step();
    GameObject* third = GameObject::Create("Third");
    third->AddComponent<SingletonProbe>();
    EXPECT_EQ(SingletonProbe::instance.Get(), third->GetComponent<SingletonProbe>());
}

TEST_F(LifecycleTest, ResetWithADestroyPendingFreesEverythingOnce) {
    Scene* scene = LoadFixture("lifecycle");
    // One whole object and one single component are left pending, with no Step before Reset, so
    // the reset meets both kinds still waiting. H never woke and adds no fifth OnDestroy.
    Destroy(scene->Find("A/Child"));
    Destroy(scene->Find("B")->GetComponent<Recorder>());
    HookLog().clear();
    Engine::Reset();  // ASan reports a use after free if a pending destroy outlives its scene
    EXPECT_EQ(Only("OnDestroy").size(), 4u) << "C and B as asked, then A1 and A2 with the scene";
}
