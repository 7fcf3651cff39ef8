/*
 * Tests loading scenes and prefabs from JSON, copying the loaded objects and finding them again.
 * Sample is registered through the reflection macros so that data can name it as a component type
 * and set its fields, and the tests compare the live component with what the data said. A scene
 * request is only queued at the call: the load, and an error from it, comes out of the next
 * Engine::Step, while Resources::LoadPrefab loads and throws at the call itself. Tests that check
 * lifecycle hooks read a shared log, which they clear when earlier loading has already written to
 * it.
 */
#include <filesystem>
#include <fstream>

#include "platform/engine/Reflection.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using testing_support::HookLog;
using testing_support::Only;
using testing_support::Recorder;
using Strings = std::vector<std::string>;

namespace {
enum class Kind { Truck, ATV, SxS, Crawler, Muscle };

struct Item {
    int price = 0;
    // The load test relies on this default: the data of items[0] gives no label, and "none" is
    // expected to remain there.
    std::string label = "none";
};

// Has a field for each kind of value the tests load: plain values, an enum, a vector, a colour,
// lists, a nested struct, references and events. In data both target and recorder are written as
// an object path; for recorder the component is then looked up on that object, so a path to an
// object without a Recorder is an error.
class Sample : public Behaviour {
public:
    int whole = 0;
    float ratio = 0;
    std::string text;
    bool flag = false;
    Kind kind = Kind::Truck;
    Vector3 offset;
    Color tint;
    std::vector<std::string> names;
    Ref<GameObject> target;
    Ref<Recorder> recorder;
    Item item;
    std::vector<Item> items;
    // In data a listener is an object path with a method name, such as
    // "target":"P","method":"Fly". The method must exist on the target, or the load fails.
    Event<> onFire;
    Event<int> onValue;
};
}  // namespace

// Data gives a Kind by one of these strings. The "badenum" case below depends on "Boat" not being
// among them.
ENGINE_ENUM_NAMES(Kind, "Truck", "ATV", "SxS", "Crawler", "Muscle");
ENGINE_REFLECT_STRUCT(Item) {
    t.Field("price", &Item::price);
    t.Field("label", &Item::label);
}
// The strings are the keys accepted in data, and error messages repeat them after the type name,
// as in "Sample.whole". A key not registered here fails the load, which the "unknownfield" case
// provokes with "wholeness".
ENGINE_REFLECT(Sample, Behaviour) {
    t.Field("whole", &Sample::whole);
    t.Field("ratio", &Sample::ratio);
    t.Field("text", &Sample::text);
    t.Field("flag", &Sample::flag);
    t.Field("kind", &Sample::kind);
    t.Field("offset", &Sample::offset);
    t.Field("tint", &Sample::tint);
    t.Field("names", &Sample::names);
    t.Field("target", &Sample::target);
    t.Field("recorder", &Sample::recorder);
    t.Field("item", &Sample::item);
    t.Field("items", &Sample::items);
    t.Field("onFire", &Sample::onFire);
    t.Field("onValue", &Sample::onValue);
}

class SceneTest : public testing_support::EngineTest {
protected:
    // Writes a scene file into a temporary folder and returns its path.
    std::string WriteScene(const std::string& name, const std::string& text) {
        // The folder is the same for all tests here, and a second file of the same name replaces
        // the first. The name also becomes the scene's name, because a scene is looked up by its
        // file name without the extension.
        auto dir = std::filesystem::temp_directory_path() / "offroad-scene-test";
        std::filesystem::create_directories(dir);
        auto path = dir / (name + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller can ask for the file to be loaded.
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(SceneTest, EveryKindOfFieldLoadsFromData) {
    Scene* scene = LoadFixture("fields");
    GameObject* root = scene->Find("Root");
    ASSERT_NE(root, nullptr);
    auto* s = root->GetComponent<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(root->tag, "Vehicle");
    EXPECT_EQ(root->layer, 3);
    EXPECT_EQ(s->whole, -7);
    EXPECT_FLOAT_EQ(s->ratio, 0.25f);
    EXPECT_EQ(s->text, "hello");
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->kind, Kind::Muscle);
    EXPECT_EQ(s->offset, Vector3(0.5f, 1, -2));
    // Compared as 8-bit channels, so that float rounding in a fraction such as 128/255 does not
    // matter.
    EXPECT_EQ(Color32(s->tint), Color32(255, 128, 0, 255));
    EXPECT_EQ(s->names, (Strings{"a", "b"}));
    EXPECT_EQ(s->target.Get(), scene->Find("Root/Arm/Hand"))
        << "inactive objects are found by path";
    // The data holds a path to an object, but the reference must end at the Recorder component on
    // it.
    EXPECT_EQ(s->recorder.Get(), scene->Find("Root/Arm")->GetComponent<Recorder>());
    EXPECT_EQ(s->item.price, 250);
    EXPECT_EQ(s->item.label, "bar");
    ASSERT_EQ(s->items.size(), 2u);
    EXPECT_EQ(s->items[0].label, "none") << "a field absent from data keeps its default";
    EXPECT_EQ(s->items[1].price, 2);

    // The pose: local values as given, world values composed through the parent.
    Transform* arm = scene->Find("Root/Arm")->transform();
    EXPECT_NEAR(arm->position().x, 1 + 2,
                1e-5);  // forward of a root turned 90 degrees is +X, scaled 2
    EXPECT_NEAR(arm->position().z, 3, 1e-5);
}

// Events have two sets of listeners: those bound in scene data and those added in code.
// RemoveAllListeners clears just the second set.
TEST_F(SceneTest, DataBoundListenersCallMethodsAndSurviveRemoveAllListeners) {
    Scene* scene = LoadFixture("fields");
    auto* s = scene->Find("Root")->GetComponent<Sample>();
    auto* arm = scene->Find("Root/Arm")->GetComponent<Recorder>();
    int runtimeCalls = 0;
    s->onFire.AddListener([&] { ++runtimeCalls; });
    s->onFire.Invoke();
    // One Invoke adds 6 to the counter: 1 from Tick and 5 from Add, whose argument is fixed in the
    // data.
    EXPECT_EQ(arm->counter, 1 + 5) << "Tick, then Add with the bound argument";
    EXPECT_EQ(runtimeCalls, 1);
    s->onFire.RemoveAllListeners();
    s->onFire.Invoke();
    // The two data listeners ran again: 6 + 6 = 12.
    EXPECT_EQ(arm->counter, 12);
    EXPECT_EQ(runtimeCalls, 1) << "listeners added at run time are removed";
    s->onValue.Invoke(30);
    // 12 from before plus the 30 given to Invoke makes 42.
    EXPECT_EQ(arm->counter, 42) << "without a bound argument the event's value is passed";
}

TEST_F(SceneTest, LoadCompletesAtTheStartOfTheNextFrame) {
    // Calls the manager directly, without LoadFixture, because the state between the request and
    // the next frame is what is tested here.
    SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/lifecycle.json");
    Scene* scene = SceneManager::GetSceneByName("lifecycle");
    ASSERT_NE(scene, nullptr) << "present by name at once";
    EXPECT_FALSE(scene->isLoaded());
    EXPECT_TRUE(scene->GetRootGameObjects().empty()) << "no roots while loading";
    // No object has been woken yet, so no hook may have run before the Step.
    EXPECT_TRUE(HookLog().empty());
    Engine::Step();
    EXPECT_TRUE(scene->isLoaded());
    EXPECT_EQ(scene->GetRootGameObjects().size(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene(), scene);
}

TEST_F(SceneTest, SingleLoadUnloadsTheOthersAdditiveKeepsThem) {
    LoadFixture("lifecycle");
    LoadFixture("second", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "lifecycle")
        << "additive loads keep the active scene";
    // Drops the hooks logged by the first two loads, leaving those of the replacing load to be
    // counted.
    HookLog().clear();
    // The requested scene has the same name as one already loaded. The old copy is still unloaded
    // and a new one takes its place, so the count ends at 1.
    LoadFixture("second", LoadSceneMode::Single);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // Four from "lifecycle" and one from the old "second" make five. The inactive object's H is
    // not among them: it was never woken.
    EXPECT_EQ(Only("OnDestroy").size(), 5u) << "A1, A2, C, B and the old S go";
    EXPECT_EQ(SceneManager::GetSceneByName("lifecycle"), nullptr);
}

TEST_F(SceneTest, UnloadRemovesOneScene) {
    LoadFixture("lifecycle");
    LoadFixture("second", LoadSceneMode::Additive);
    SceneManager::UnloadScene("second");
    // The scene is looked for after a full frame, so the test does not depend on whether it goes
    // at the call or during the Step.
    Engine::Step();
    EXPECT_EQ(SceneManager::GetSceneByName("second"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("lifecycle"), nullptr);
}

TEST_F(SceneTest, BuildListAndLoadByName) {
    ASSERT_EQ(SceneManager::BuildList(), (Strings{"lifecycle", "second"}));
    // The number is a zero-based place in the build list, so 1 picks "second". The check of the
    // list above comes first because this result depends on its order.
    SceneManager::LoadScene(1);
    Engine::Step();
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "second");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesASingleLoad) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* b = scene->Find("B");
    // The Ref is what gets asked after the load. The raw pointer would stay non-null even if the
    // object had been destroyed, and so would prove nothing.
    Ref<GameObject> handle = b;
    DontDestroyOnLoad(b);
    LoadFixture("second");
    EXPECT_TRUE(handle);
}

// The label serves as file name, scene name and trace text, so it must be unique and valid as a
// file name. All the strings in mustContain have to appear in the one error message.
struct BadCase {
    const char* label;
    const char* text;
    std::vector<std::string> mustContain;
};

TEST_F(SceneTest, BadDataFailsWithOneMessageNamingFileObjectAndField) {
    // The number cases fail at different stages. 1e999 and -1e400 are too large even for a double.
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it is refused
    // when assigned to the field and appears in the message as "1e+300". -3.5e38 lies just past
    // the float limit.
    const BadCase cases[] = {
        {"malformed", "{\"objects\": [ {\"name\": \"X\" ", {"malformed", "malformed JSON"}},
        {"unknowntype",
         R"({"objects":[{"name":"P","children":[{"name":"Q","components":[{"type":"Nope"}]}]}]})",
         {"unknowntype", "P/Q", "components[0]", "unknown component type \"Nope\""}},
        {"unknownfield",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","wholeness":1}]}]})",
         {"unknownfield", "P", "Sample.wholeness", "unknown field"}},
        {"danglingref",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","target":"P/Missing"}]}]})",
         {"danglingref", "P", "Sample.target", "names nothing"}},
        {"wrongtype",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","whole":"seven"}]}]})",
         {"wrongtype", "Sample.whole", "whole number"}},
        {"badenum",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","kind":"Boat"}]}]})",
         {"Sample.kind", "Boat"}},
        {"missingcomponent",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","recorder":"P"}]}]})",
         {"Sample.recorder", "has no Recorder"}},
        {"hugenumber",
         R"({"objects":[{"name":"P","children":[{"name":"Q","components":[{"type":"Sample",)"
         R"("whole":1e999}]}]}]})",
         {"hugenumber", "P/Q", "components[0].whole", "1e999"}},
        {"hugepose",
         R"({"objects":[{"name":"P","position":[0,-1e400,0]}]})",
         {"hugepose", "P", "position[1]", "1e400"}},
        {"floatrange",
         R"({"objects":[{"name":"P","components":[{"type":"Sample","ratio":1e300}]}]})",
         {"floatrange", "P", "Sample.ratio", "out of range", "1e+300"}},
        {"poserange",
         R"({"objects":[{"name":"P","position":[0,0,-3.5e38]}]})",
         {"poserange", "P", "position", "out of range"}},
        {"badlistener",
         R"({"objects":[{"name":"P","components":[{"type":"Sample",)"
         R"("onFire":[{"target":"P","method":"Fly"}]}]}]})",
         {"Sample.onFire", "no method \"Fly\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives each case a fresh engine, so that nothing left by the case before can affect the
        // lookup by name at the end.
        Engine::Reset();
        // Stands outside the try block: the request itself must not throw, even for malformed
        // text. The error belongs to the Step.
        SceneManager::LoadSceneFile(WriteScene(c.label, c.text));
        try {
            Engine::Step();
            // ADD_FAILURE does not leave the test, so the remaining cases still run when one of
            // them loads by mistake.
            ADD_FAILURE() << "the load should fail";
        } catch (const ContentError& e) {
            std::string msg = e.what();
            for (auto& part : c.mustContain) EXPECT_NE(msg.find(part), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line";
        }
        EXPECT_EQ(SceneManager::GetSceneByName(c.label), nullptr)
            << "a failed load leaves no scene";
    }
}

// Three requests wait for the same frame and the middle one is broken. The first must stay, the
// broken one must go, and the third may be present or not so long as it is not half loaded.
TEST_F(SceneTest, WhenOneOfTheScenesAskedForInAFrameFailsNoneIsLeftHalfLoaded) {
    SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/lifecycle.json",
                                LoadSceneMode::Additive);
    SceneManager::LoadSceneFile(WriteScene("broken", "{\"objects\": ["), LoadSceneMode::Additive);
    SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/second.json",
                                LoadSceneMode::Additive);
    // One throw reports the broken scene; the same Step has already completed the one queued
    // before it.
    EXPECT_THROW(Engine::Step(), ContentError);
    EXPECT_EQ(SceneManager::GetSceneByName("broken"), nullptr);
    // The game goes on after the error: objects made now go to a scene that stands.
    GameObject* after = GameObject::Create("After");
    ASSERT_NE(after->scene(), nullptr);
    EXPECT_TRUE(after->scene()->isLoaded());
    // Each scene is either whole or gone: one queued behind the failure never half stays.
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        EXPECT_TRUE(SceneManager::GetSceneAt(i)->isLoaded()) << SceneManager::GetSceneAt(i)->name();
    ASSERT_NE(SceneManager::GetSceneByName("lifecycle"), nullptr) << "loaded before it: kept";
    EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneByName("lifecycle"));
}

// Objects nested past the limit are refused with a content error, never a crash.
TEST_F(SceneTest, DeepNestingLoadsUpToTheLimitAndIsRefusedPastIt) {
    // Builds a chain of objects, each the single child of the one before. A depth of 2 gives
    // {"objects":[{"name":"N","children":[{"name":"N","children":[]}]}]}. The text is well-formed
    // at any depth, so a refusal can come from the nesting alone.
    auto nested = [](int depth) {
        std::string text = R"({"objects":[)";
        for (int i = 0; i < depth; ++i) text += R"({"name":"N","children":[)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    // 256 is the deepest nesting accepted. Together with 257 below it pins the limit from both
    // sides.
    SceneManager::LoadSceneFile(WriteScene("deep", nested(256)));
    Engine::Step();
    ASSERT_NE(SceneManager::GetSceneByName("deep"), nullptr);
    // 20000 is there for the stack: a loader that recursed to the bottom before checking could
    // overflow it.
    for (int depth : {257, 20000}) {
        SCOPED_TRACE(depth);
        Engine::Reset();
        SceneManager::LoadSceneFile(WriteScene("deeper", nested(depth)));
        try {
            Engine::Step();
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The failure output is cut to 200 characters, as a message about such a deep object
            // may be very long.
            EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos)
                << std::string(e.what()).substr(0, 200);
        }
    }
}

// A prefab that includes itself, directly or through another, is refused naming the loop.
TEST_F(SceneTest, PrefabThatIncludesItselfIsRefusedNamingTheLoop) {
    // Serves as a content root: the prefab name "Loop/A" stands for Resources/Loop/A.json below
    // it.
    const auto root = std::filesystem::temp_directory_path() / "offroad-prefab-loop";
    std::filesystem::create_directories(root / "Resources" / "Loop");
    // Writes a prefab with one root object whose single child is another prefab. Writing the same
    // name again replaces the file, which is how the loop is broken further down.
    auto write = [&](const std::string& name, const std::string& includes) {
        std::ofstream(root / "Resources" / "Loop" / (name + ".json"))
            << R"({"objects":[{"name":")" << name << R"(","children":[{"prefab":"Loop/)" << includes
            << R"("}]}]})";
    };
    write("Self", "Self");
    write("A", "B");
    write("B", "A");
    Engine::SetContentRoot(root.string());
    // Loading Loop/A goes to B, which asks for A again, so the message has to show the chain in
    // that order: "A.json -> B.json -> ". Self closes the loop in one step.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Loop/Self", {"Self.json -> ", "Self.json", "includes itself"}},
        {"Loop/A", {"A.json -> ", "B.json -> ", "includes itself"}},
    };
    for (const auto& [prefab, mustContain] : cases) {
        SCOPED_TRACE(prefab);
        // Prefabs are kept once loaded, so the store is emptied to make the load read the files.
        Resources::UnloadAll();
        try {
            Resources::LoadPrefab(prefab);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            for (const auto& part : mustContain)
                EXPECT_NE(msg.find(part), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos);
        }
    }
    // The failed loads leave the prefabs loadable once the loop is gone.
    write("B", "Missing");
    Resources::UnloadAll();
    try {
        Resources::LoadPrefab("Loop/A");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("no prefab \"Loop/Missing\""), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(root);
}

// A reference to an object inside the copied tree must point to its counterpart in the copy, while
// one to an object outside keeps its target. Both kinds are present in the fixture.
TEST_F(SceneTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
    Scene* scene = LoadFixture("fields");
    GameObject* root = scene->Find("Root");
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Root(Clone)");
    EXPECT_EQ(copy->tag, "Vehicle");
    auto* s = copy->GetComponent<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s, root->GetComponent<Sample>());
    EXPECT_EQ(s->whole, -7);
    EXPECT_EQ(s->items.size(), 2u);
    // Transform::Find takes a path relative to the transform and also reaches inactive objects
    // such as Hand.
    EXPECT_EQ(s->target.Get(), copy->transform()->Find("Arm/Hand")->gameObject())
        << "inside: remapped";
    EXPECT_EQ(s->recorder.Get(),
              copy->transform()->Find("Arm")->gameObject()->GetComponent<Recorder>());
    auto* arm = copy->transform()->Find("Arm")->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(arm->other.Get(), scene->Find("Outside")) << "outside: kept";
    EXPECT_FALSE(copy->transform()->Find("Arm/Hand")->gameObject()->activeSelf());
    // Listeners bound in data follow the copy.
    s->onFire.Invoke();
    EXPECT_EQ(arm->counter, 6);
    EXPECT_EQ(scene->Find("Root/Arm")->GetComponent<Recorder>()->counter, 0);
    EXPECT_EQ(copy->transform()->position(), root->transform()->position());
}

TEST_F(SceneTest, InactiveTemplateGivesAnInactiveCopyThatWakesWhenActivated) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* hidden = scene->Find("A/Hidden");
    // Removes what loading the fixture logged, so that the log shows the copy's hooks alone.
    HookLog().clear();
    GameObject* copy = Instantiate(hidden, scene->Find("B")->transform());
    EXPECT_EQ(copy->transform()->parent(), scene->Find("B")->transform());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(HookLog().empty());
    copy->SetActive(true);
    // Both hooks ran inside SetActive, without a Step, and Awake came before OnEnable. Being
    // copied under an active parent had not been enough to wake it.
    EXPECT_EQ(HookLog(), (Strings{"H.Awake", "H.OnEnable"}));
}

TEST_F(SceneTest, PrefabsLoadAsTemplatesOutsideScenes) {
    GameObject* prefab = Resources::LoadPrefab("Props/Crate");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->isAsset());
    EXPECT_EQ(Resources::LoadPrefab("Props/Crate"), prefab) << "loaded once";
    // A missing prefab asked for directly gives null. One included by another prefab is a
    // ContentError instead, as the loop test above shows.
    EXPECT_EQ(Resources::LoadPrefab("Props/Nothing"), nullptr);
    Engine::Steps(2);
    EXPECT_TRUE(HookLog().empty()) << "templates run no hooks";
    GameObject* copy = Instantiate(prefab, Vector3(5, 0, 0), Quaternion::identity());
    // The hooks run during Instantiate itself; no frame has passed since.
    EXPECT_EQ(HookLog(), (Strings{"crate.Awake", "crate.OnEnable"}));
    EXPECT_FALSE(copy->isAsset());
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
}

// LoadPrefab hands back a single object, so a file with two roots has no answer to give and is
// refused.
TEST_F(SceneTest, APrefabFileWithTwoRootObjectsIsRefused) {
    try {
        Resources::LoadPrefab("Props/TwoRoots");
        ADD_FAILURE() << "the prefab should be refused";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("exactly one root"), std::string::npos) << e.what();
    }
}

// Left shows the prefab's own values and Right the overridden ones. Checking both proves that an
// override changes one instance and not the shared template.
TEST_F(SceneTest, PrefabInstancesInSceneDataTakeOverrides) {
    Scene* scene = LoadFixture("prefabs");
    GameObject* left = scene->Find("Left");
    GameObject* right = scene->Find("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetComponent<Recorder>()->label, "crate");
    EXPECT_EQ(right->GetComponent<Recorder>()->label, "right");
    EXPECT_EQ(right->transform()->Find("Lid")->gameObject()->activeSelf(), false);
    EXPECT_EQ(left->transform()->Find("Lid")->gameObject()->activeSelf(), true);
    EXPECT_EQ(right->transform()->localPosition(), Vector3(3, 0, 0));
}

TEST_F(SceneTest, FindAndComponentLookups) {
    Scene* scene = LoadFixture("lifecycle");
    GameObject* a = scene->Find("A");
    EXPECT_EQ(a->transform()->Find("Hidden")->gameObject()->name, "Hidden");
    EXPECT_EQ(a->transform()->Find("Child/Nope"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "global find skips inactive objects";
    EXPECT_EQ(GameObject::Find("Child"), scene->Find("A/Child"));
    // Without the argument, components on inactive objects are left out, so the Recorder on Hidden
    // is missing here; passing true below raises the count from 3 to 4.
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 3u);
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 4u);
    GameObject* hidden = scene->Find("A/Hidden");
    // The search starts at the object itself, so its own "H" is found before anything on its
    // parents. As the object is inactive, true is passed to include it.
    EXPECT_EQ(hidden->GetComponentInParent<Recorder>(true)->label, "H");
    EXPECT_EQ(scene->Find("A/Child")->GetComponentInParent<Recorder>()->label, "C");
    EXPECT_EQ(a->transform()->GetChild(1)->gameObject(), hidden);
    // Moves Hidden from place 1 to place 0 among A's children.
    hidden->transform()->SetSiblingIndex(0);
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject(), hidden);
}
