/*
 * Checks a colour picker's value and change event, its hue-and-brightness field and the listeners
 * that scene data binds to it. A test either builds a picker directly and listens with a lambda,
 * or writes a small JSON scene to a temporary file, loads it and runs one frame. Listeners bound
 * in data reach the probe through its reflected method names and append text to one file-wide
 * vector, which the tests compare with the calls they expect. That vector outlives a test, so the
 * fixture clears it and resets the engine first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace {

using namespace engine;

std::vector<std::string> painted;

// Target of the pickers' listeners bound in data.
class PaintProbe : public Behaviour {
public:
    void SetColor(Color c) { painted.push_back("#" + ColorUtility::ToHtmlStringRGBA(c)); }
    void Count(int n) { painted.push_back("count " + std::to_string(n)); }
};

}  // namespace

// The strings are what the scenes below write under "method", so renaming one here means changing
// the JSON too.
ENGINE_REFLECT(PaintProbe, Behaviour) {
    t.Method("SetColor", &PaintProbe::SetColor);
    t.Method("Count", &PaintProbe::Count);
}

namespace {

std::string Hex(Color c) {
    return "#" + ColorUtility::ToHtmlStringRGBA(c);
}

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        painted.clear();
    }
    void TearDown() override { Engine::Reset(); }

    // Loads a scene of a probe and a canvas holding `pickers` (the objects' JSON).
    static void Load(const std::string& name, const std::string& pickers) {
        // The scene's name is also its file name, so loading twice under one name overwrites the
        // earlier file, as the loop over bad colours does.
        const std::string file = ::testing::TempDir() + name + ".json";
        {
            // The inner block closes the stream, which flushes the text to disk before the loader
            // opens the file.
            std::ofstream out(file);
            out << R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
                {"name": "Probe", "components": [{"type": "PaintProbe"}]},
                {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)"
                << pickers << "]}]}";
        }
        SceneManager::LoadSceneFile(file);
        Engine::Step();
    }
    // Gives null both when nothing lies at the path and when the object there has no picker.
    static ColorPicker* Picker(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<ColorPicker>() : nullptr;
    }
};

TEST_F(ColorPickerTest, NotifiesOnlyWhenTheColourReallyChanges) {
    GameObject* go = GameObject::Create("Picker");
    auto* picker = go->AddComponent<ColorPicker>();
    std::vector<std::string> heard;
    picker->onValueChanged.AddListener([&](Color c) { heard.push_back(Hex(c)); });
    struct Case {
        const char* what;
        void (ColorPicker::*set)(Color);
        Color color;
        std::string after;
        std::vector<std::string> heard;
    };
    const Color orange(1, 0.5f, 0, 1);
    // The rows run in order on one picker, so each starts from the colour the row before it left.
    // A channel of 0.5 becomes 127.5 of 255 and is written as 80. The last row shows that a colour
    // with a NaN channel is dropped: the blue stays and nobody is notified.
    const Case cases[] = {
        {"the colour it has (white)", &ColorPicker::SetColor, Color::white(), "#FFFFFFFF", {}},
        {"another colour", &ColorPicker::SetColor, orange, "#FF8000FF", {"#FF8000FF"}},
        {"that colour again", &ColorPicker::SetColor, orange, "#FF8000FF", {}},
        {"only the alpha differs",
         &ColorPicker::SetColor,
         Color(1, 0.5f, 0, 0.5f),
         "#FF800080",
         {"#FF800080"}},
        {"silently to another",
         &ColorPicker::SetColorWithoutNotify,
         Color::blue(),
         "#0000FFFF",
         {}},
        {"back to the one set silently", &ColorPicker::SetColor, Color::blue(), "#0000FFFF", {}},
        {"not a number", &ColorPicker::SetColor, Color(std::nanf(""), 0, 0, 1), "#0000FFFF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so an expected empty list proves that this row's call notified
        // nobody.
        heard.clear();
        (picker->*c.set)(c.color);
        EXPECT_EQ(Hex(picker->color()), c.after);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(ColorPickerTest, DataSetsTheColourSilentlyAndBindsMethodsTakingAColour) {
    Load("pickers", R"(
        {"name": "Body", "components": [{"type": "ColorPicker", "color": "#336699",
            "onValueChanged": [{"target": "Probe", "method": "SetColor"}]}]},
        {"name": "Preset", "components": [{"type": "ColorPicker",
            "onValueChanged": [{"target": "Probe", "component": "PaintProbe",
                                "method": "SetColor", "arg": "#00FF0080"}]}]},
        {"name": "Counted", "components": [{"type": "ColorPicker",
            "onValueChanged": [{"target": "Probe", "method": "Count", "arg": 3}]}]})");
    ColorPicker* body = Picker("Canvas/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Hex(body->color()), "#336699FF");
    // Fails if setting "color" from data had fired the binding. The message after << is evaluated
    // only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(painted.empty()) << painted.front();

    // Without an "arg" the method gets the event's colour; with one, the colour it names.
    body->SetColor(Color::red());
    // This picker has no "color" in its data and starts white, so black is a real change and fires
    // the event.
    Picker("Canvas/Preset")->SetColor(Color::black());
    Picker("Canvas/Counted")->SetColor(Color::black());
    EXPECT_EQ(painted, (std::vector<std::string>{"#FF0000FF", "#00FF0080", "count 3"}));

    // The binding survives the listeners added at run time being removed.
    painted.clear();
    body->onValueChanged.RemoveAllListeners();
    body->SetColor(Color::green());
    EXPECT_EQ(painted, std::vector<std::string>{"#00FF00FF"});
}

TEST_F(ColorPickerTest, ABoundColourThatIsNoColourIsAContentError) {
    // Raw JSON values: a string that names no colour, a number and a boolean.
    for (const char* arg : {R"("orange")", "7", "true"}) {
        SCOPED_TRACE(arg);
        try {
            Load("bad_colour", std::string(R"({"name": "Body", "components": [{"type":
                "ColorPicker", "onValueChanged": [{"target": "Probe", "method": "SetColor",
                "arg": )") + arg + "}]}]}");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("\"SetColor\" takes a colour"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(ColorPickerTest, TheFieldRunsThroughTheHuesAcrossAndFromBlackToWhiteUp) {
    struct Case {
        float hue, brightness;
        const char* color;
    };
    // Hue moves a sixth of the width per step from red to yellow, green, cyan, blue and magenta,
    // then back to red. One twelfth is halfway from red to yellow, hence green at 80. Brightness
    // 0.5 is the pure colour, 0.25 halves red to 80, and 0.75 takes blue halfway to white, 8080FF.
    // Brightness 2 acts as 1, and a NaN hue acts as 0.
    const Case cases[] = {
        {0.0f, 0.5f, "#FF0000FF"},     {1.0f / 6, 0.5f, "#FFFF00FF"},
        {2.0f / 6, 0.5f, "#00FF00FF"}, {0.5f, 0.5f, "#00FFFFFF"},
        {4.0f / 6, 0.5f, "#0000FFFF"}, {5.0f / 6, 0.5f, "#FF00FFFF"},
        {1.0f, 0.5f, "#FF0000FF"},     {1.0f / 12, 0.5f, "#FF8000FF"},
        {0.3f, 0.0f, "#000000FF"},     {0.7f, 1.0f, "#FFFFFFFF"},
        {0.0f, 0.25f, "#800000FF"},    {4.0f / 6, 0.75f, "#8080FFFF"},
        {-1.0f, 2.0f, "#FFFFFFFF"},    {std::nanf(""), 0.5f, "#FF0000FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hue) + " " + std::to_string(c.brightness));
        const Color color = ColorPicker::ColorAt(c.hue, c.brightness);
        EXPECT_EQ(Hex(color), c.color);
        // Every colour of the field leads back to where it lies on it.
        const Vector2 p = ColorPicker::PointOf(color);
        // Compares colours rather than points, since several points share one colour: hues 0 and 1
        // are both red, and the whole bottom edge is black.
        EXPECT_EQ(Hex(ColorPicker::ColorAt(p.x, p.y)), c.color);
    }
    // A grey lies on the field's left edge at its lightness.
    EXPECT_EQ(ColorPicker::PointOf(Color::gray()), Vector2(0.0f, 0.5f));
}

TEST_F(ColorPickerTest, PickingOnTheFieldNotifiesOnceForAChangeAndConsoleInspectPrintsIt) {
    Load("picked", R"({"name": "Body", "components": [{"type": "ColorPicker",
        "onValueChanged": [{"target": "Probe", "method": "SetColor"}]}]})");
    ColorPicker* body = Picker("Canvas/Body");
    ASSERT_NE(body, nullptr);
    body->PickAt(2.0f / 6, 0.5f);
    body->PickAt(2.0f / 6, 0.5f);  // a drag that stays on one point
    EXPECT_EQ(painted, std::vector<std::string>{"#00FF00FF"});

    std::ostringstream out;
    ConsoleFrontEnd console(out);
    ASSERT_TRUE(console.Execute("inspect Canvas/Body").ok);
    EXPECT_NE(out.str().find("  ColorPicker\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("    color: [0, 1, 0, 1]\n"), std::string::npos) << out.str();
}

}  // namespace
