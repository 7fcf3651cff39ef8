/*
 * Drives the text console against a loaded menu scene and checks the error a command returns, what
 * it prints, which listeners it fires and how many frames it runs. Commands pass through the
 * fixture's Run to the console, which acts on the live controls. Bound listeners and probe
 * behaviours append lines to one shared vector, while printed text gathers in the fixture's string
 * stream. Neither empties itself between commands, so a test that checks several in turn clears
 * them itself. Frame counts are read before a command and compared afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace {

using namespace engine;

// Events and per-frame notes from the probes interleave here in the order they happen, and the
// tests assert that order.
std::vector<std::string> heard;

// Target of the fixture's listeners; also notes the frames that see the Back key.
class ConsoleProbe : public Behaviour {
public:
    void Play() { heard.push_back("play"); }
    void Quit() { heard.push_back("quit"); }
    void Volume(float v) { heard.push_back("volume " + std::to_string(v)); }
    void Quality(int i) { heard.push_back("quality " + std::to_string(i)); }
    void Name(const std::string& s) { heard.push_back("name " + s); }
    void Sound(bool on) { heard.push_back(std::string("sound ") + (on ? "on" : "off")); }
    // Alpha is left out, so a picker at FF8000FF is heard as "paint #FF8000".
    void Paint(Color c) { heard.push_back("paint #" + ColorUtility::ToHtmlStringRGB(c)); }
    // Closes the menu and moves on, between frames as a tap does.
    void Leave() {
        // Runs inside the button's own click event, so the destruction and the scene load are
        // requested while the tap command that caused them is still at work.
        Destroy(GameObject::Find("Title"));
        SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/ui/console_next.json");
    }
    void Update() override {
        // Adds an entry for each frame that reports the key as going down, so a key seen for two
        // frames would show up twice.
        if (Input::GetKeyDown(KeyCode::Escape))
            heard.push_back("back at " + std::to_string(Time::frameCount()));
    }
};

// Notes the frames at which the pointer goes down and up.
class HoldProbe : public Behaviour, public PointerHandler {
public:
    void OnPointerDown(PointerEventData&) override {
        heard.push_back("down at " + std::to_string(Time::frameCount()));
    }
    void OnPointerUp(PointerEventData&) override {
        heard.push_back("up at " + std::to_string(Time::frameCount()));
    }
    // The hold test's expected list has no "click", so a press held for half a second must not
    // arrive here.
    void OnPointerClick(PointerEventData&) override { heard.push_back("click"); }
};

// Notes the drag events it receives and the touch each frame sees.
class DragProbe : public Behaviour, public PointerHandler {
public:
    static std::string Pair(Vector2 v) {
        // %g drops trailing zeros, giving "10,-3" rather than "10.000000,-3.000000". Its longest
        // output for a double is 13 characters, so two numbers and a comma fit easily.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g,%g", static_cast<double>(v.x),
                      static_cast<double>(v.y));
        return buffer;
    }
    void OnBeginDrag(PointerEventData&) override { heard.push_back("begin"); }
    void OnDrag(PointerEventData& e) override { heard.push_back("drag " + Pair(e.delta)); }
    void OnEndDrag(PointerEventData&) override { heard.push_back("end"); }
    void Update() override {
        // Indexed by the numeric value of the touch phase, so the order here must match the
        // enumerators' and a new phase needs an entry.
        static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
        for (const Touch& t : Input::touches())
            heard.push_back(std::string(phases[static_cast<int>(t.phase)]) + " at " +
                            Pair(t.position) + " by " + Pair(t.deltaPosition));
    }
};

}  // namespace

// Exposes no method by name; the probe is reached through its virtual handlers and Update.
ENGINE_REFLECT(DragProbe, Behaviour) {}
// The names matter beyond binding: inspect prints them, as in `method: "Quality"`, and a test
// compares that text.
ENGINE_REFLECT(ConsoleProbe, Behaviour) {
    t.Method("Play", &ConsoleProbe::Play);
    t.Method("Quit", &ConsoleProbe::Quit);
    t.Method("Volume", &ConsoleProbe::Volume);
    t.Method("Quality", &ConsoleProbe::Quality);
    t.Method("Name", &ConsoleProbe::Name);
    t.Method("Sound", &ConsoleProbe::Sound);
    t.Method("Paint", &ConsoleProbe::Paint);
}
ENGINE_REFLECT(HoldProbe, Behaviour) {}

namespace {

const std::string kFixtures = std::string(OFFROAD_FIXTURES_DIR) + "/ui";

// getline drops the newline, so "a\nb\n" gives two entries with no empty one at the end, and empty
// text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Cleared before the load rather than after it, so a listener fired by loading the scene
        // would show up in tests that do not clear first.
        heard.clear();
        SceneManager::LoadSceneFile(kFixtures + "/console_menu.json");
        Engine::Step();
    }
    void TearDown() override {
        // A store belongs to a local variable of the test that opened it, which is gone by now, so
        // the raw pointer to it is dropped before anything else happens.
        PlayerPrefs::Use(nullptr);
        Engine::Reset();
    }

    // Runs one command; returns its error ("" on success).
    std::string Run(const std::string& line) {
        auto result = console.Execute(line);
        // Holds for each command run here: success and an empty error go together. Tests can
        // therefore compare the error text alone. EXPECT is used because gtest's ASSERT macros
        // cannot appear in a function that returns a value.
        EXPECT_EQ(result.ok, result.error.empty());
        return result.error;
    }
    // Works only while console_menu is loaded. After a scene change, look at the console's own
    // output instead, as the scene-change test does.
    static GameObject* Find(const std::string& path) {
        return SceneManager::GetSceneByName("console_menu")->Find(path);
    }
    template <class T>
    static T* Get(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Must stay above the console, which is constructed with it: members are initialised in the
    // order they are declared.
    std::ostringstream out;
    ConsoleFrontEnd console{out};
};

TEST_F(ConsoleTest, ShowListsTheVisibleWidgetsInTreeOrder) {
    EXPECT_EQ(Run("show"), "");
    // Lists are compared whole, so a hidden widget such as the button under Canvas/Shop would fail
    // the test. Canvas/Settings/Locked appears twice, once as a button and once as a slider,
    // because a line stands for a widget and not for a path.
    EXPECT_EQ(Lines(out.str()),
              (std::vector<std::string>{
                  R"(text  Canvas/Title  "Off-road")",
                  R"(button  Canvas/MainMenu/Play  "Play")",
                  R"(button  Canvas/MainMenu/Quit  "Back")",
                  R"(button  Canvas/MainMenu/Gas  "Gas pedal")",
                  R"(slider  Canvas/Settings/Volume  0.5)",
                  R"(dropdown  Canvas/Settings/Quality  1 "Medium")",
                  R"(input  Canvas/Settings/Name  "abc")",
                  R"(toggle  Canvas/Settings/Sound  on "Sound")",
                  R"(picker  Canvas/Settings/Paint  #FF0000)",
                  R"(button  Canvas/Settings/Locked  "Locked" (not interactable))",
                  R"(slider  Canvas/Settings/Locked  0 (not interactable))",
                  R"(button  Canvas/Settings/Back  "Back")",
              }));

    // A page switched on shows up; a canvas switched off hides everything under it.
    out.str("");
    Find("Canvas/Shop")->SetActive(true);
    // Quotes and newlines come out escaped, which keeps one widget on one line of output.
    Get<Text>("Canvas/Title")->text = "Say \"hi\"\nagain";
    std::vector<std::string> lines = console.Show();
    EXPECT_EQ(lines.front(), R"(text  Canvas/Title  "Say \"hi\"\nagain")");
    EXPECT_EQ(lines.back(), R"(button  Canvas/Shop/Play  "Play")");
    // Disables the component, not the object: an active Canvas object whose Canvas is off still
    // hides its children.
    Get<Canvas>("Canvas")->SetEnabled(false);
    EXPECT_TRUE(console.Show().empty());
}

TEST_F(ConsoleTest, TapFindsTheControlByPathOrByLabelAndRunsOneFrame) {
    struct Case {
        const char* command;
        std::vector<std::string> heard;
    };
    // A label is matched among visible widgets. The Shop's "Play" button is switched off, so "tap
    // Play" is not ambiguous, whereas "Back" is shown by two visible buttons and is refused in the
    // next test. Tapping the Quit button's Label child reaches the button above it.
    const Case cases[] = {
        {"tap Canvas/MainMenu/Play", {"play"}},       {"tap Play", {"play"}},
        {"  tap   \"Play\"   # a comment", {"play"}}, {"tap Canvas/MainMenu/Quit/Label", {"quit"}},
        {"tap Canvas/Settings/Locked", {}},  // a player can tap it; nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        heard.clear();
        const int frame = Time::frameCount();
        EXPECT_EQ(Run(c.command), "");
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(Time::frameCount(), frame + 1);
    }
}

TEST_F(ConsoleTest, BadCommandsFailWithAClearMessageAndRunNoFrame) {
    struct Case {
        const char* command;
        const char* error;
    };
    // The frame limit is 3600 seconds at 60 frames a second, or 216000, so 3600.1 seconds is
    // refused at 216006 frames. A count too big for a 32-bit integer gets the same message instead
    // of being called no number. In the colour rows, a # followed by a space opens a comment,
    // while one followed by text is an argument. A bare "FF8000", three digits and eight digits
    // are all refused.
    const Case cases[] = {
        {"tap Back", "label \"Back\" is ambiguous: Canvas/MainMenu/Quit, Canvas/Settings/Back"},
        {"tap Nowhere", "no object or label \"Nowhere\""},
        {"tap Canvas/Shop/Play", "Canvas/Shop/Play is not visible"},
        {"tap Sign", "Sign is not visible"},
        {"tap", "usage: tap PATH"},
        {"fly Play", "unknown command \"fly\""},
        {"slide Canvas/MainMenu/Play 1", "Canvas/MainMenu/Play is not a slider"},
        {"slide Canvas/Settings/Volume loud", "\"loud\" is not a number"},
        {"slide Canvas/Settings/Locked 1", "Canvas/Settings/Locked is not interactable"},
        {"color Canvas/Settings/Paint", "usage: color PATH #RRGGBB"},
        {"color Canvas/Settings/Paint # no colour, a comment", "usage: color PATH #RRGGBB"},
        {"color Canvas/Settings/Paint orange", "\"orange\" is not a colour like #FF8000"},
        {"color Canvas/Settings/Paint #F80", "\"#F80\" is not a colour like #FF8000"},
        {"color Canvas/Settings/Paint FF8000", "\"FF8000\" is not a colour like #FF8000"},
        {"color Canvas/Settings/Paint #FF8000AA", "\"#FF8000AA\" is not a colour like #FF8000"},
        {"color Canvas/Settings/Paint #GG8000", "\"#GG8000\" is not a colour like #FF8000"},
        {"color Canvas/Settings/Volume #FF8000", "Canvas/Settings/Volume is not a colour picker"},
        {"pick Canvas/Settings/Quality 3",
         "index 3 is out of range: Canvas/Settings/Quality has 3 options"},
        {"pick Canvas/Settings/Quality 1.5", "\"1.5\" is not a whole number"},
        {"type Canvas/Settings/Volume x", "Canvas/Settings/Volume is not an input field"},
        {"toggle Play", "Canvas/MainMenu/Play is not a toggle"},
        {"hold Play -1", "\"-1\" is not a number of seconds"},
        {"key home", "unknown key \"home\" (keys: back)"},
        {"wait soon", "\"soon\" is not a number of seconds"},
        {"frames -2", "\"-2\" is not a number of frames"},
        // One limit, an hour of frames, for every command that runs frames.
        {"frames 216001", "\"216001\" frames is past the limit of 216000 frames (an hour)"},
        {"frames 99999999999",
         "\"99999999999\" frames is past the limit of 216000 frames (an hour)"},
        {"wait 3600.1", "\"3600.1\" seconds is past the limit of 216000 frames (an hour)"},
        {"wait 1e9", "\"1e9\" seconds is past the limit of 216000 frames (an hour)"},
        {"hold Play 3601", "\"3601\" seconds is past the limit of 216000 frames (an hour)"},
        {"inspect \"Play", "unterminated quote"},
        {"drag Play 10", "usage: drag PATH DX DY [FRAMES]"},
        {"drag Play left 0", "\"left\" is not a number"},
        {"drag Play 10 0 0", "\"0\" is not a number of frames"},
        {"drag Play 10 0 216001", "\"216001\" frames is past the limit of 216000 frames"},
        {"drag Canvas/Shop/Play 10 0", "Canvas/Shop/Play is not visible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int frame = Time::frameCount();
        std::string error = Run(c.command);
        // Cuts the error to the length of the expected text, so a row may give only the beginning,
        // as the last "drag Play 10 0 216001" row does by leaving out "(an hour)".
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        EXPECT_EQ(Time::frameCount(), frame);
    }
    // Nothing is cleared inside the loop, so this one check covers all the rows together.
    EXPECT_TRUE(heard.empty());
}

TEST_F(ConsoleTest, ValueCommandsChangeTheControlNotifyAndSelectIt) {
    struct Case {
        const char* command;
        const char* path;
        // A function rather than a value, so the control is read after the command has run and not
        // while the table is being built.
        std::function<std::string()> state;
        std::string expected;
        std::vector<std::string> heard;
    };
    // Rows share controls and run in order: the second colour row is silent because the first
    // already set that colour, in lower case. Quotes keep the double space in "hello  world", and
    // an empty pair of quotes clears the field. Sliding to 7 is held to the slider's maximum, so 1
    // is both stored and heard. Options count from zero, so picking 2 gives the third, "High".
    const Case cases[] = {
        {"type Canvas/Settings/Name \"hello  world\"",
         "Canvas/Settings/Name",
         [] { return Get<InputField>("Canvas/Settings/Name")->text(); },
         "hello  world",
         {"name hello  world"}},
        {"type Canvas/Settings/Name two words",
         "Canvas/Settings/Name",
         [] { return Get<InputField>("Canvas/Settings/Name")->text(); },
         "two words",
         {"name two words"}},
        {"type Canvas/Settings/Name \"\"",
         "Canvas/Settings/Name",
         [] { return Get<InputField>("Canvas/Settings/Name")->text(); },
         "",
         {"name "}},
        {"slide Canvas/Settings/Volume 0.25",
         "Canvas/Settings/Volume",
         [] { return std::to_string(Get<Slider>("Canvas/Settings/Volume")->value()); },
         std::to_string(0.25f),
         {"volume " + std::to_string(0.25f)}},
        {"slide Canvas/Settings/Volume 7",
         "Canvas/Settings/Volume",
         [] { return std::to_string(Get<Slider>("Canvas/Settings/Volume")->value()); },
         std::to_string(1.0f),
         {"volume " + std::to_string(1.0f)}},
        {"pick Canvas/Settings/Quality 2",
         "Canvas/Settings/Quality",
         [] { return Get<Text>("Canvas/Settings/Quality/Label")->text; },
         "High",
         {"quality 2"}},
        {"color Canvas/Settings/Paint #ff8000",
         "Canvas/Settings/Paint",
         [] {
             return ColorUtility::ToHtmlStringRGBA(
                 Get<ColorPicker>("Canvas/Settings/Paint")->color());
         },
         "FF8000FF",
         {"paint #FF8000"}},
        // The same colour again changes nothing, so nothing hears of it.
        {"color Canvas/Settings/Paint #FF8000  # the same",
         "Canvas/Settings/Paint",
         [] {
             return ColorUtility::ToHtmlStringRGBA(
                 Get<ColorPicker>("Canvas/Settings/Paint")->color());
         },
         "FF8000FF",
         {}},
        {"toggle Sound",
         "Canvas/Settings/Sound",
         [] { return std::string(Get<Toggle>("Canvas/Settings/Sound")->isOn() ? "on" : "off"); },
         "off",
         {"sound off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        heard.clear();
        const int frame = Time::frameCount();
        EXPECT_EQ(Run(c.command), "");
        EXPECT_EQ(c.state(), c.expected);
        EXPECT_EQ(heard, c.heard);
        // Checked for the repeated colour as well: a command that changes nothing still selects
        // its control and runs its frame.
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), Find(c.path));
        EXPECT_EQ(Time::frameCount(), frame + 1);
    }
}

TEST_F(ConsoleTest, ATapThatDestroysAndChangesTheSceneShowsTheNextScene) {
    // Added beside the listener from the scene's data, so the tap also triggers the scene change
    // in Leave.
    Get<Button>("Canvas/MainMenu/Play")->onClick.AddListener([] {
        GameObject::Find("Probe")->GetComponent<ConsoleProbe>()->Leave();
    });
    EXPECT_EQ(Run("tap Play"), "");
    // The tap's own frame has completed the load, so no further step is needed. Both scenes have a
    // widget at Canvas/Title; its text tells them apart.
    EXPECT_EQ(console.Show(), std::vector<std::string>{R"(text  Canvas/Title  "Next page")"});
}

TEST_F(ConsoleTest, HoldKeepsThePointerDownForThatManySecondsOfFrames) {
    const int frame = Time::frameCount();
    EXPECT_EQ(Run("hold \"Gas pedal\" 0.5"), "");
    // At 60 frames a second, 0.5 seconds is 30 frames between press and release. The release needs
    // a frame of its own, which makes 31 in total.
    EXPECT_EQ(heard, (std::vector<std::string>{"down at " + std::to_string(frame),
                                               "up at " + std::to_string(frame + 30)}));
    EXPECT_EQ(Time::frameCount(), frame + 31);
}

TEST_F(ConsoleTest, DragBeginsOnTheControlSpreadsItsPixelsOverTheFramesAndMovesATouch) {
    Find("Canvas/MainMenu/Play")->AddComponent<DragProbe>();
    // Lets the new probe join the scene before the count is read, so this step is not part of the
    // five frames checked below.
    Engine::Step();
    const int frame = Time::frameCount();
    EXPECT_EQ(Run("drag Play 30 -9 3"), "");
    // The offset 30,-9 over 3 frames is 10,-3 a frame, taking the touch from 960,540 to 990,531.
    // The press and the release take one frame each, so 3 moves cost 5 frames. In a frame the
    // pointer event is heard before Update notes the touch, hence the pairs. The list has no
    // "play", so a drag that starts on a button must not click it.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "begin", "began at 960,540 by 0,0",         // the touch goes down
                         "drag 10,-3", "moved at 970,537 by 10,-3",  // a share a frame
                         "drag 10,-3", "moved at 980,534 by 10,-3",  //
                         "drag 10,-3", "moved at 990,531 by 10,-3",  //
                         "end", "ended at 990,531 by 0,0"}));
    EXPECT_EQ(Time::frameCount(), frame + 5);
    // The ended touch was visible during the last frame and must be gone once the command returns.
    EXPECT_EQ(Input::touchCount(), 0);
    heard.clear();
    EXPECT_EQ(Run("drag Play 100 0"), "");
    // Counts exact matches, so a share of a different size would not be included: 100 pixels over
    // the default 10 frames is 10 each.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "drag 10,0"), 10) << "ten frames unless named";
}

TEST_F(ConsoleTest, TimeCommandsRunTheirFramesAndBackIsDownForOneFrame) {
    const int start = Time::frameCount();
    // 1.5 seconds at 60 frames a second is 90 frames. Waiting 0 adds none, so the 3 frames that
    // follow bring the total to 93.
    EXPECT_EQ(Run("wait 1.5"), "");
    EXPECT_EQ(Time::frameCount(), start + 90);
    EXPECT_EQ(Run("wait 0"), "");
    EXPECT_EQ(Run("frames 3"), "");
    EXPECT_EQ(Time::frameCount(), start + 93);

    EXPECT_EQ(Run("key back"), "");
    EXPECT_EQ(Run("frames 2"), "");
    // Update sees the count already raised for its frame, so the first frame after those 93 reads
    // start + 94. Pointer handlers in the hold test note the count before it rises. The two extra
    // frames would add entries if the key stayed down.
    EXPECT_EQ(heard, std::vector<std::string>{"back at " + std::to_string(start + 94)});
}

TEST_F(ConsoleTest, InspectPrintsTheSubtreeWithEveryField) {
    // An inactive object is left out by show, but inspect must still print it, marked
    // "(inactive)".
    Find("Canvas/Settings/Quality/Label")->SetActive(false);
    EXPECT_EQ(Run("inspect Canvas/Settings/Quality"), "");
    std::vector<std::string> lines = Lines(out.str());
    // Matches whole lines, indentation included, so "    value: 1" is not satisfied by "    value:
    // 10". Order is not checked, and other lines may be present.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(lines.front(), "Canvas/Settings/Quality");
    for (const char* line : {
             "  Transform",
             "    localPosition: [0, 0, 0]",
             "  Dropdown",
             "    enabled: true",
             "    interactable: true",
             "    options: [\"Low\", \"Medium\", \"High\"]",
             "    value: 1",
             "    captionText: \"Canvas/Settings/Quality/Label\"",
             "    onValueChanged: [{component: \"ConsoleProbe\", method: \"Quality\", target: "
             "\"Probe\"}]",
             "Canvas/Settings/Quality/Label  (inactive)",
             "  Text",
             "    text: \"Medium\"",
         })
        EXPECT_TRUE(has(line)) << line << "\n" << out.str();

    out.str("");
    Get<Slider>("Canvas/Settings/Volume")->SetValue(0.1f);
    EXPECT_EQ(Run("inspect Canvas/Settings/Volume"), "");
    // The float nearest 0.1 must print in its short form, not as 0.100000001.
    EXPECT_NE(out.str().find("    value: 0.1\n"), std::string::npos) << out.str();
}

// While another connection holds the store, the console says once that progress cannot be
// saved, and once that it is saved again when the lock is gone.
TEST_F(ConsoleTest, SaysOnceWhenProgressCannotBeSavedAndWhenItIsSavedAgain) {
    std::string dir = (std::filesystem::temp_directory_path() / "offroad-console-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the directory, so it needs the string's
    // writable buffer; afterwards dir holds the real path.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/prefs.sqlite";
    auto store = PreferencesStore::OpenFile(path);
    PlayerPrefs::Use(store.get());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the store's
    // own transaction fails with "database is locked".
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("gold", 5);
    EXPECT_EQ(Run("frames 3"), "");
    PlayerPrefs::SetInt("gold", 6);
    EXPECT_EQ(Run("frames 2"), "");
    const std::vector<std::string> locked = {
        "progress cannot be saved: starting a transaction "
        "failed: database is locked"};
    // One message for five frames and two writes: a failure that goes on is not reported again.
    EXPECT_EQ(Lines(out.str()), locked);
    // Listing still succeeds while the other connection holds the lock. What it prints is
    // discarded before the next comparison.
    EXPECT_EQ(Run("prefs"), "");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    out.str("");
    EXPECT_EQ(Run("frames 3"), "");
    EXPECT_EQ(Lines(out.str()), std::vector<std::string>{"progress is saved again"});
    EXPECT_EQ(store->UnsavedWrites(), 0u);
    // The order matters: the global pointer is dropped first, then the store is destroyed, and
    // only then is its directory deleted.
    PlayerPrefs::Use(nullptr);
    store = nullptr;
    std::filesystem::remove_all(dir);
}

TEST_F(ConsoleTest, PrefsListsTheWholeStoreSortedByKey) {
    // The error is returned and not printed, so the stream is still empty when the listing is
    // compared below.
    EXPECT_EQ(Run("prefs"), "no preferences store is in use");
    auto store = PreferencesStore::OpenInMemory();
    PlayerPrefs::Use(store.get());
    PlayerPrefs::SetString("music_on", "yes \"loud\"");
    PlayerPrefs::SetInt("gold", 12);
    PlayerPrefs::SetFloat("volume", 0.1f);
    // Written last but listed first, which shows that the output follows the keys and not the
    // order of writing.
    PlayerPrefs::SetInt("a_first", -3);

    EXPECT_EQ(Run("prefs"), "");
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    "a_first int -3",
                                    "gold int 12",
                                    R"(music_on text "yes \"loud\"")",
                                    "volume float 0.1",
                                }));
}

TEST_F(ConsoleTest, ScriptStopsAtTheFirstFailingLineAndNamesIt) {
    std::istringstream script(
        "# opening comment\n"
        "\n"
        "tap Play\r\n"
        "   tap Nowhere   \n"
        "tap Play\n");
    auto result = console.RunScript(script);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 4);
    EXPECT_EQ(result.text, "tap Nowhere");
    EXPECT_EQ(result.Message("menu.txt"),
              "menu.txt:4: tap Nowhere: no object or label \"Nowhere\"");
    // A single "play" shows that the tap after the failing line did not run.
    EXPECT_EQ(heard, std::vector<std::string>{"play"});

    heard.clear();
    // quit ends the script as a success. The line after it would fail if it were reached.
    std::istringstream quitting("tap Play\nquit\ntap Nowhere\n");
    EXPECT_TRUE(console.RunScript(quitting).ok);
    EXPECT_EQ(heard, std::vector<std::string>{"play"});
}

}  // namespace
