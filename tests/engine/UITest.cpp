/*
 * Checks the UI widgets and the pointer handling that drives them. Tests either load the
 * ui_widgets scene, where listeners are bound by method name in the data, or build widgets in code
 * and add listeners at runtime. EventSystem calls take the place of a finger or mouse: they find
 * the control for a given object, deliver press, release, click and drag events to it, and widgets
 * then notify their listeners. Components record what they hear in one shared list, so tests can
 * compare the order of events as well as their content. SetUp resets the engine and empties that
 * list, so tests do not depend on one another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace {

using namespace engine;

// Global because components created from scene data have no access to a test's local variables.
// SetUp clears it, and tests with several stages clear it in between.
std::vector<std::string> events;

// Target of the listeners bound in the fixture's data.
class UiRecorder : public Behaviour {
public:
    void Clicked() { events.push_back("clicked"); }
    // Drops the fraction, so a slider at 4 is recorded as "value 4".
    void Value(float v) { events.push_back("value " + std::to_string(static_cast<int>(v))); }
    void Flag(bool on) { events.push_back(std::string("flag ") + (on ? "on" : "off")); }
    void Index(int i) { events.push_back("index " + std::to_string(i)); }
    void Typed(const std::string& s) { events.push_back("text " + s); }
};

// Records the pointer events it receives.
class PointerProbe : public Behaviour, public PointerHandler {
public:
    // The handlers put the object's name first, so a test can tell which object in a hierarchy
    // received the event.
    void OnPointerDown(PointerEventData&) override {
        events.push_back(gameObject()->name + " down");
    }
    void OnPointerUp(PointerEventData&) override { events.push_back(gameObject()->name + " up"); }
    void OnPointerClick(PointerEventData& d) override {
        events.push_back(gameObject()->name + " click " + std::to_string(d.clickCount));
    }
    void OnBeginDrag(PointerEventData& d) override {
        // Records the flag as the handler sees it: dragging must already be set when the drag
        // begins.
        events.push_back(gameObject()->name + " begin " + (d.dragging ? "dragging" : "still"));
    }
    void OnDrag(PointerEventData& d) override {
        events.push_back(gameObject()->name + " drag " +
                         std::to_string(static_cast<int>(d.delta.x)) + "," +
                         std::to_string(static_cast<int>(d.delta.y)));
    }
    void OnEndDrag(PointerEventData&) override { events.push_back(gameObject()->name + " end"); }
};

}  // namespace

// Scene data refers to these methods by the given strings, so renaming one here breaks the
// bindings in the fixture. Together they cover a listener without an argument and ones taking a
// float, bool, int and string.
ENGINE_REFLECT(UiRecorder, Behaviour) {
    t.Method("Clicked", &UiRecorder::Clicked);
    t.Method("Value", &UiRecorder::Value);
    t.Method("Flag", &UiRecorder::Flag);
    t.Method("Index", &UiRecorder::Index);
    t.Method("Typed", &UiRecorder::Typed);
}
// No methods are listed, since the probe is reached through the PointerHandler interface and not
// by name.
ENGINE_REFLECT(PointerProbe, Behaviour) {}

namespace {

const std::string kFixtures = std::string(OFFROAD_FIXTURES_DIR) + "/ui";

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content root is kept so that TearDown can put it back; LoadFixture changes it for
        // the whole process, and other tests rely on their own.
        savedRoot_ = Engine::ContentRoot();
        Engine::Reset();
        // Cleared after the reset, so anything recorded while old objects go away is dropped too.
        events.clear();
    }
    void TearDown() override {
        Engine::Reset();
        Engine::SetContentRoot(savedRoot_);
    }

    // The content root is set before the load so that resource paths in the scene resolve inside
    // the UI fixtures. The step then brings the scene up.
    void LoadFixture() {
        Engine::SetContentRoot(kFixtures);
        SceneManager::LoadSceneFile(kFixtures + "/ui_widgets.json");
        Engine::Step();
    }
    static GameObject* Find(const std::string& path) {
        // The scene goes by its file name without the extension.
        Scene* scene = SceneManager::GetSceneByName("ui_widgets");
        GameObject* go = scene ? scene->Find(path) : nullptr;
        // Reports the missing path but does not stop the test, so null can still be returned.
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    template <class T>
    static T* Get(const std::string& path) {
        GameObject* go = Find(path);
        // A missing object has been reported by Find, while a missing component gives null without
        // a message; that is why tests assert on the pointer before using it.
        return go ? go->GetComponent<T>() : nullptr;
    }

    std::string savedRoot_;
};

TEST_F(UITest, WidgetsTakeTheirStateFromDataWithoutNotifying) {
    LoadFixture();
    // A further step gives notifications that arrive a frame late the chance to be recorded before
    // the list is checked to be empty.
    Engine::Step();

    auto* rect = Get<RectTransform>("Canvas/Play");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->pivot, Vector2(0, 1));
    EXPECT_EQ(rect->anchorMin, Vector2(0.1f, 0.2f));
    EXPECT_EQ(rect->anchorMax, Vector2(0.9f, 0.8f));
    EXPECT_EQ(rect->anchoredPosition, Vector2(5, -6));
    EXPECT_EQ(rect->sizeDelta, Vector2(200, 50));

    auto* label = Get<Text>("Canvas/Play/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Play");
    EXPECT_EQ(label->fontSize, 32);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // Compared exactly, so the green channel is written as 128 / 255.0f rather than as a rounded
    // decimal.
    EXPECT_EQ(label->color, Color(1, 128 / 255.0f, 0, 1));

    // The stored 12 lies outside [0, 10]: it is brought within silently.
    auto* volume = Get<Slider>("Canvas/Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->minValue(), 0);
    EXPECT_EQ(volume->maxValue(), 10);
    EXPECT_TRUE(volume->wholeNumbers());
    EXPECT_EQ(volume->value(), 10);

    auto* day = Get<Toggle>("Canvas/Tabs/Day");
    auto* tabs = Get<ToggleGroup>("Canvas/Tabs");
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->isOn());
    EXPECT_EQ(day->group(), tabs);
    EXPECT_FALSE(Get<Toggle>("Canvas/Tabs/Night")->isOn());

    auto* quality = Get<Dropdown>("Canvas/Quality");
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->options, (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(quality->value(), 1);
    // The caption follows the selected index while loading, although no change is announced.
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "Medium");

    auto* name = Get<InputField>("Canvas/Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "abc");
    EXPECT_EQ(name->characterLimit, 5);

    auto* fuel = Get<Image>("Canvas/Fuel");
    ASSERT_NE(fuel, nullptr);
    ASSERT_NE(fuel->sprite, nullptr);
    EXPECT_EQ(fuel->sprite->name, "UI/FuelBar");
    EXPECT_EQ(fuel->sprite->texture, "HUD");
    EXPECT_EQ(fuel->sprite->rect, Vector2(64, 16));
    EXPECT_EQ(fuel->imageType, ImageType::Filled);
    EXPECT_EQ(fuel->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(fuel->fillAmount(), 1.0f);

    EXPECT_EQ(Get<Animator>("Canvas/Panel")->GetCurrentState(), "SlideOut");
    // The message is evaluated only when the check fails, and then the list has a first entry to
    // show.
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(UITest, SliderNotifiesOnEveryChangeAndOnlyOnAChange) {
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float start, set, expected;
        bool notified;
    };
    // The value is first rounded if whole numbers are on, brought within the limits, and then
    // compared with the current one. So 2.5 becomes 2, equals the start and stays silent, while
    // 3.5 becomes 4 and is announced. NaN would slip through plain comparisons, so it has a case
    // of its own.
    const Case cases[] = {
        {"inside the range", 0, 1, false, 0.25f, 0.5f, 0.5f, true},
        {"the same value", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
        {"above the maximum", 0, 1, false, 0.5f, 3, 1, true},
        {"below the minimum while at it", 0, 1, false, 0, -2, 0, false},
        {"negative range", -5, -1, false, -3, -7, -5, true},
        {"whole numbers round", 0, 10, true, 3, 4.4f, 4, true},
        {"rounds back to the same", 0, 10, true, 3, 3.4f, 3, false},
        {"halves go to even, down", 0, 10, true, 2, 2.5f, 2, false},
        {"halves go to even, up", 0, 10, true, 2, 3.5f, 4, true},
        {"not a number is ignored", 0, 1, false, 0.5f, NAN, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs each case through both setters: the resulting value must be the same, and the
        // second one must stay silent.
        for (bool withNotify : {true, false}) {
            auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
            slider->SetMaxValue(c.max);
            slider->SetMinValue(c.min);
            slider->SetWholeNumbers(c.whole);
            slider->SetValue(c.start);
            std::vector<float> heard;
            // Added after the limits and the start value are set, so changes made during the setup
            // are not heard.
            slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

            if (withNotify)
                slider->SetValue(c.set);
            else
                slider->SetValueWithoutNotify(c.set);

            EXPECT_EQ(slider->value(), c.expected);
            if (withNotify && c.notified)
                EXPECT_EQ(heard, std::vector<float>{c.expected});
            else
                EXPECT_TRUE(heard.empty());
        }
    }
}

// Changing a limit or the rounding applies the rules to the current value again. From 8.6,
// rounding gives 9, the maximum of 5 gives 5 and the minimum of 7 gives 7; each real change is
// announced.
TEST_F(UITest, SliderLimitChangesReapplyToTheValueWithNotification) {
    auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetValue(8.6f);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->SetMinValue(-1);  // no effect on 8.6
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(5);
    slider->SetMinValue(7);

    EXPECT_EQ(heard, (std::vector<float>{9, 5, 7}));
    EXPECT_EQ(slider->value(), 7);  // with the limits crossed, the lower one wins

    heard.clear();
    // The limits are 0 to 5 again, so the 7 is cut to 5, which is the normalized 1. Setting 0.3
    // then means 1.5, and the half goes to the even 2.
    slider->SetMinValue(0);
    EXPECT_EQ(slider->normalizedValue(), 1.0f);
    slider->SetNormalizedValue(0.3f);
    EXPECT_EQ(heard, (std::vector<float>{5, 2}));
}

TEST_F(UITest, ToggleGroupSendsTheOffChangeBeforeTheOnChange) {
    LoadFixture();
    auto* tabs = Get<ToggleGroup>("Canvas/Tabs");
    std::vector<std::string> heard;
    // The listeners capture name by value, because the loop variable is gone by the time they are
    // called.
    for (const char* name : {"Day", "Night", "Dusk"})
        Get<Toggle>(std::string("Canvas/Tabs/") + name)
            ->onValueChanged.AddListener(
                [&, name](bool on) { heard.push_back(std::string(name) + (on ? " on" : " off")); });
    auto* night = Get<Toggle>("Canvas/Tabs/Night");
    auto* dusk = Get<Toggle>("Canvas/Tabs/Dusk");

    // Day is on in the data, so this one call changes two toggles. The one going off is told
    // first, so a listener does not hear of two toggles being on at once.
    night->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"Day off", "Night on"}));
    // The data-bound listener of Day heard it as well.
    EXPECT_EQ(events, (std::vector<std::string>{"flag off"}));

    heard.clear();
    EventSystem::Tap(dusk->gameObject());
    EXPECT_EQ(heard, (std::vector<std::string>{"Night off", "Dusk on"}));
    EXPECT_EQ(tabs->ActiveToggles(), std::vector<Toggle*>{dusk});

    // The group's only "on" toggle stays on unless the group allows switching off.
    heard.clear();
    EventSystem::Tap(dusk->gameObject());
    // Refused just like the tap: the rule holds for code as well as for clicks, and a refused
    // change notifies no one.
    dusk->SetIsOn(false);
    EXPECT_TRUE(dusk->isOn());
    EXPECT_TRUE(heard.empty());

    // The group's setting is looked at when a toggle changes, so it can be switched while toggles
    // are in use.
    tabs->allowSwitchOff = true;
    EventSystem::Tap(dusk->gameObject());
    EXPECT_FALSE(dusk->isOn());
    EXPECT_FALSE(tabs->AnyTogglesOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"Dusk off"}));

    // Without notification the others still go off, silently.
    heard.clear();
    // No toggle is on at this point, so this sends just "Night on". The silent call after it turns
    // Night off without adding "Night off".
    night->SetIsOn(true);
    dusk->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(night->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"Night on"}));
}

TEST_F(UITest, ToggleOutsideAGroupFlipsOnClickWhenInteractable) {
    auto* toggle = GameObject::Create("Toggle")->AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EventSystem::Tap(toggle->gameObject());
    EventSystem::Tap(toggle->gameObject());
    toggle->interactable = false;
    EventSystem::Tap(toggle->gameObject());
    // A new toggle starts on, so the first tap reports false and the second true. The third is
    // ignored because the toggle is no longer interactable.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(UITest, DataBoundListenersSurviveRemoveAllListeners) {
    LoadFixture();
    struct Case {
        const char* what;
        std::function<void()> removeAndAddRuntime;  // removes all, then adds a runtime one
        std::function<void()> act;
        const char* heardFromData;
    };
    int runtimeCalls = 0;
    auto* button = Get<Button>("Canvas/Play");
    auto* slider = Get<Slider>("Canvas/Volume");
    auto* day = Get<Toggle>("Canvas/Tabs/Day");
    auto* quality = Get<Dropdown>("Canvas/Quality");
    auto* name = Get<InputField>("Canvas/Name");
    // Each case adds a listener at runtime, removes all listeners, then uses the widget. The
    // recorder must hear it exactly once through the binding in the data, and the runtime counter
    // must stay at 0.
    const Case cases[] = {
        {"button",
         [&] {
             button->onClick.AddListener([&] { ++runtimeCalls; });
             button->onClick.RemoveAllListeners();
         },
         [&] { EventSystem::Tap(button->gameObject()); }, "clicked"},
        {"slider",
         [&] {
             slider->onValueChanged.AddListener([&](float) { ++runtimeCalls; });
             slider->onValueChanged.RemoveAllListeners();
         },
         [&] { slider->SetValue(4); }, "value 4"},
        {"toggle",
         [&] {
             day->onValueChanged.AddListener([&](bool) { ++runtimeCalls; });
             day->onValueChanged.RemoveAllListeners();
         },
         [&] { Get<Toggle>("Canvas/Tabs/Night")->SetIsOn(true); }, "flag off"},
        {"dropdown",
         [&] {
             quality->onValueChanged.AddListener([&](int) { ++runtimeCalls; });
             quality->onValueChanged.RemoveAllListeners();
         },
         [&] { quality->SetValue(2); }, "index 2"},
        {"input field",
         [&] {
             // Attached to the end of editing, not to each change of the text, so the action below
             // has to finish the edit before anything is recorded.
             name->onEndEdit.AddListener([&](std::string) { ++runtimeCalls; });
             name->onEndEdit.RemoveAllListeners();
         },
         [&] {
             name->SetText("xyz");
             name->EndEdit();
         },
         "text xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder list and the counter are shared by all cases and have to start fresh for
        // each.
        events.clear();
        runtimeCalls = 0;
        c.removeAndAddRuntime();
        c.act();
        EXPECT_EQ(events, std::vector<std::string>{c.heardFromData});
        EXPECT_EQ(runtimeCalls, 0);
    }
}

TEST_F(UITest, ButtonClicksOnlyWhenInteractableAndActive) {
    struct Case {
        const char* what;
        bool interactable, active, enabled, parentActive;
        bool clicks;
    };
    // Every case after the first changes one condition, so a wrong click points straight at the
    // condition that was not honoured.
    const Case cases[] = {
        {"ready", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"object inactive", true, false, true, true, false},
        {"parent inactive", true, true, true, false, false},
        {"component disabled", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create("Panel");
        GameObject* go = GameObject::Create("Button", parent->transform());
        auto* button = go->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        go->SetActive(c.active);
        // The button itself stays active here; being under an inactive parent must be enough to
        // stop the click.
        parent->SetActive(c.parentActive);

        EventSystem::Tap(go);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
}

// A held control: the press and the release reach its PointerEvents (through its label too)
// in that order, before the button's click; none of it while it may not be used.
TEST_F(UITest, PointerEventsReportThePressAndTheReleaseOfAUsableControl) {
    struct Case {
        const char* what;
        // These belong to different components: interactable is set on the button, enabled on the
        // PointerEvents beside it.
        bool interactable, enabled;
        std::vector<std::string> heard;
    };
    // With the button not interactable nothing is heard at all. With just the PointerEvents
    // disabled the press and release are lost, but the button still clicks.
    const Case cases[] = {
        {"usable", true, true, {"down", "up", "click"}},
        {"not interactable", false, true, {}},
        {"disabled", true, false, {"click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        GameObject* go = GameObject::Create("Plus");
        GameObject* label = GameObject::Create("Label", go->transform());
        auto* button = go->AddComponent<Button>();
        auto* held = go->AddComponent<PointerEvents>();
        button->interactable = c.interactable;
        held->SetEnabled(c.enabled);
        button->onClick.AddListener([] { events.push_back("click"); });
        held->onPointerDown.AddListener([] { events.push_back("down"); });
        held->onPointerUp.AddListener([] { events.push_back("up"); });

        // Sent to the label, which handles nothing itself, so the event has to find its way up to
        // the control. Tap would send all three parts at once and leave no moment to count in
        // between.
        EventSystem::PointerDown(label);
        const size_t pressed = events.size();
        EventSystem::PointerUp(label);
        EventSystem::PointerClick(label);
        EXPECT_EQ(events, c.heard);
        // The empty check comes first so that heard[0] is not read from an empty list. One event
        // is expected after the press if "down" is due, otherwise none.
        EXPECT_EQ(pressed, c.heard.empty() || c.heard[0] != "down" ? 0u : 1u)
            << "the press is heard while the pointer is still down";
    }
}

TEST_F(UITest, TapOnALabelReachesTheControlAndSelectsIt) {
    LoadFixture();
    EventSystem* system = EventSystem::current();
    ASSERT_NE(system, nullptr);
    GameObject* play = Find("Canvas/Play");

    // Tap returns the object that took the event, which is the button and not the label that was
    // tapped.
    EXPECT_EQ(EventSystem::Tap(Find("Canvas/Play/Label")), play);
    EXPECT_EQ(events, std::vector<std::string>{"clicked"});
    EXPECT_EQ(system->currentSelectedGameObject(), play);

    // A pointer down selects the control it lands in; one on a control that is not
    // interactable clears the selection.
    EventSystem::PointerDown(Find("Canvas/Quality/Caption"));
    EXPECT_EQ(system->currentSelectedGameObject(), Find("Canvas/Quality"));
    Get<Slider>("Canvas/Volume")->interactable = false;
    EventSystem::PointerDown(Find("Canvas/Volume"));
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);

    system->SetSelectedGameObject(Find("Canvas/Name"));
    // The selection must read as null right after the destroy, without a step in between and
    // without pointing at an object that is gone.
    Destroy(Find("Canvas/Name"));
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

TEST_F(UITest, CurrentEventSystemIsTheFirstEnabledOne) {
    auto* first = GameObject::Create("First")->AddComponent<EventSystem>();
    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), first);
    // A disabled event system is passed over, and the next one in order of creation takes its
    // place.
    first->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), second);
    Destroy(second->gameObject());
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(UITest, DragEventsGoToTheNearestEnabledHandler) {
    // Area and Strip both have a probe and Item has none, so the tests show that the search goes
    // upwards and ends at the first enabled handler.
    GameObject* area = GameObject::Create("Area");
    GameObject* strip = GameObject::Create("Strip", area->transform());
    GameObject* item = GameObject::Create("Item", strip->transform());
    area->AddComponent<PointerProbe>();
    auto* stripProbe = strip->AddComponent<PointerProbe>();

    EXPECT_EQ(EventSystem::BeginDrag(item), strip);
    // The calls keep naming Item, yet the events reach Strip. The second delta is -1,0: movement
    // is reported per event and not added up.
    EventSystem::Drag(item, {3, 4});
    EventSystem::Drag(item, {-1, 0});
    EventSystem::EndDrag(item);
    EXPECT_EQ(events, (std::vector<std::string>{"Strip begin dragging", "Strip drag 3,4",
                                                "Strip drag -1,0", "Strip end"}));

    // A disabled handler passes the events on to the next one up.
    events.clear();
    stripProbe->SetEnabled(false);
    EXPECT_EQ(EventSystem::Tap(item), area);
    EXPECT_EQ(events, (std::vector<std::string>{"Area down", "Area up", "Area click 1"}));

    events.clear();
    // An inactive target receives nothing, and the event is not passed on to the active Area above
    // it either.
    item->SetActive(false);
    EXPECT_EQ(EventSystem::Tap(item), nullptr);
    EXPECT_TRUE(events.empty());
}

// A shown layer across the screen drawn after a control takes the taps aimed at the control:
// the loading image of a page switch stops a second tap on the button that started it.
TEST_F(UITest, AShownScreenLayerAboveAControlTakesItsTaps) {
    struct Case {
        const char* what;
        bool layerActive, catches, stretched, layerFirst, controlInLayer;
        bool clicks;
    };
    const Case cases[] = {
        {"layer shown above", true, true, true, false, false, false},
        {"layer hidden", false, true, true, false, false, true},
        {"layer does not catch", true, false, true, false, false, true},
        {"layer not across the screen", true, true, false, false, false, true},
        {"layer drawn below", true, true, true, true, false, true},
        {"control on the layer", true, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the canvas of the previous case, whose layer could otherwise take this case's
        // tap.
        Engine::Reset();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* layer = GameObject::Create("Layer", canvas->transform());
        layer->AddComponent<Image>()->raycastTarget = c.catches;
        auto* rect = layer->AddComponent<RectTransform>();
        // Anchors from (0, 0) to (1, 1) are what makes the layer span the screen; without them it
        // keeps its default anchors and must not block.
        if (c.stretched) {
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
        }
        GameObject* go = GameObject::Create(
            "Button", c.controlInLayer ? layer->transform() : canvas->transform());
        // Later siblings are drawn over earlier ones. The button is created after the layer and
        // would lie above it, so it is moved to the front of the list unless the case wants the
        // layer below or the button inside it.
        if (!c.layerFirst && !c.controlInLayer) go->transform()->SetAsFirstSibling();
        int clicks = 0;
        go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        layer->SetActive(c.layerActive);

        // A blocked tap returns null rather than the layer, and the button must not click.
        EXPECT_EQ(EventSystem::Tap(go), c.clicks ? go : nullptr);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
}

// What is kept across loads (an ad's screen) stays over every scene, even one loaded after it
// with a layer across the screen, such as a drive's drag area.
TEST_F(UITest, AControlKeptAcrossLoadsStaysOverAScreenLayerOfALaterScene) {
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>();
    // Keeping the object across loads is what places it over scenes, so this call is the point of
    // the test.
    DontDestroyOnLoad(overlay);
    GameObject* close = GameObject::Create("Close", overlay->transform());
    int clicks = 0;
    close->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    const std::string file = ::testing::TempDir() + "later_layer.json";
    {
        // The inner scope closes the stream, so the whole file is written before the scene is
        // loaded.
        std::ofstream out(file);
        out << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Layer", "components": [{"type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "Image"}]}]}]})";
    }
    SceneManager::LoadSceneFile(file, LoadSceneMode::Additive);
    Engine::Step();
    // Fatal, because without the scene there would be no layer and the tap below would succeed for
    // the wrong reason.
    ASSERT_NE(SceneManager::GetSceneByName("later_layer"), nullptr);

    EXPECT_EQ(EventSystem::Tap(close), close);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, DropdownClampsToItsOptionsAndShowsTheChoice) {
    LoadFixture();
    auto* quality = Get<Dropdown>("Canvas/Quality");
    auto* caption = Get<Text>("Canvas/Quality/Caption");
    std::vector<int> heard;
    quality->onValueChanged.AddListener([&](int v) { heard.push_back(v); });

    // The dropdown starts at 1 and has three options: 7 is cut to 2 and announced, 2 is no change,
    // and -3 is raised to 0. That leaves two notifications out of three calls.
    quality->SetValue(7);
    quality->SetValue(2);
    quality->SetValue(-3);
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));
    EXPECT_EQ(caption->text, "Low");

    // Silent for listeners only; the caption still has to follow.
    quality->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Medium");
    quality->ClearOptions();
    // With no options any index ends at 0 and the caption is empty. Adding options afterwards
    // fills the caption from index 0, and none of these steps notifies.
    quality->SetValue(1);
    EXPECT_EQ(quality->value(), 0);
    EXPECT_EQ(caption->text, "");
    quality->AddOptions({"Arrows", "Tilt"});
    EXPECT_EQ(caption->text, "Arrows");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UITest, InputFieldCutsToItsLimitInCharacters) {
    auto* field = GameObject::Create("Field")->AddComponent<InputField>();
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    field->characterLimit = 3;

    field->SetText("ab");
    field->SetText("ab");
    // Eight bytes, of which three characters or six bytes are kept. A limit counted in bytes would
    // cut through the middle of the second character.
    field->SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // four two-byte characters
    field->SetText("abcdef");
    field->SetText("abcxyz");  // cut to the same text: no change
    field->EndEdit();
    EXPECT_EQ(changed, (std::vector<std::string>{"ab", "\xC3\xA9\xC3\xA9\xC3\xA9", "abc"}));
    EXPECT_EQ(ended, std::vector<std::string>{"abc"});
}

TEST_F(UITest, AnimatorPlaysNamedStatesAndStartsOverWhenEnabled) {
    LoadFixture();
    auto* panel = Get<Animator>("Canvas/Panel");
    EventSystem::Tap(Find("Canvas/Open"));  // its click plays "SlideIn" from data
    EXPECT_EQ(panel->GetCurrentState(), "SlideIn");

    std::vector<std::string> warnings;
    // SetSink returns the sink it replaces. It is put back right after the call under test,
    // because the lambda refers to a local list that must not be used after the test ends.
    auto previous = Debug::SetSink([&](LogLevel level, const std::string& m) {
        if (level == LogLevel::Warning) warnings.push_back(m);
    });
    // An unknown state is reported with a warning that names it, and the current state is left
    // alone.
    panel->Play("Spin");
    Debug::SetSink(previous);
    EXPECT_EQ(panel->GetCurrentState(), "SlideIn");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Spin"), std::string::npos);

    // Switching off and on starts over from the default state; the "SlideIn" played before is
    // forgotten.
    panel->SetEnabled(false);
    panel->SetEnabled(true);
    EXPECT_EQ(panel->GetCurrentState(), "SlideOut");
}

TEST_F(UITest, AStateWithAMotionGlidesTheWidgetFromWhereDataPutIt) {
    // A fixed sixtieth of a second per step makes the number of steps needed for a glide the same
    // on any machine.
    Engine::SetClock(std::make_unique<VirtualClock>(1.0 / 60.0));
    GameObject* panel = GameObject::Create("Panel");
    // Inactive while it is put together, so the animator already has its states and motions when
    // it first becomes active.
    panel->SetActive(false);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = {100, 50};
    auto* animator = panel->AddComponent<Animator>();
    animator->states = {"SlideIn", "SlideOut", "Idle"};
    animator->defaultState = "SlideOut";
    // A motion holds a state, an offset from the place the widget had in the data, and a time in
    // seconds. SlideOut therefore ends at 100 + 900 = 1000, and SlideIn, with no offset, at the
    // original place.
    animator->motions = {{"SlideOut", {900, 0}, 0.25f}, {"SlideIn", {0, 0}, 0.25f}};
    panel->SetActive(true);
    EXPECT_EQ(rect->anchoredPosition, Vector2(1000, 50)) << "the default state's place at once";

    animator->Play("SlideIn");
    // Seven steps are about 0.117 of the 0.25 seconds, so the widget must be between its two ends.
    // Nine more make 16 steps, about 0.267 seconds, which is past the end.
    Engine::Steps(7);
    EXPECT_GT(rect->anchoredPosition.x, 100.0f);
    EXPECT_LT(rect->anchoredPosition.x, 1000.0f);
    Engine::Steps(9);  // a quarter of a second in all
    EXPECT_EQ(rect->anchoredPosition, Vector2(100, 50));
    animator->Play("Idle");  // no motion: it stays
    Engine::Steps(20);
    EXPECT_EQ(rect->anchoredPosition, Vector2(100, 50));

    // Switched off mid-way, or played while hidden, it is put where it was going.
    animator->Play("SlideOut");
    Engine::Step();
    // One step into the glide: disabling does not leave the widget halfway but moves it to the end
    // at 1000.
    animator->SetEnabled(false);
    EXPECT_EQ(rect->anchoredPosition, Vector2(1000, 50));
    panel->SetActive(false);
    animator->SetEnabled(true);
    // The panel is hidden, so no glide can run and the end position has to be set within the call;
    // no step follows.
    animator->Play("SlideIn");
    EXPECT_EQ(rect->anchoredPosition, Vector2(100, 50));
}

TEST_F(UITest, ImageFillAmountStaysWithinZeroAndOne) {
    auto* image = GameObject::Create("Bar")->AddComponent<Image>();
    for (auto [set, expected] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}}) {
        // Values outside the range are cut to the nearer end: -1 becomes 0 and 2 becomes 1.
        image->SetFillAmount(set);
        EXPECT_EQ(image->fillAmount(), expected);
    }
}

}  // namespace
