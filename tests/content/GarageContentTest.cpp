// The splash and garage scenes as the game ships them: the garage loads without an error and
// holds every object its components look up, the fixed page numbers, a Back button on every
// page, a bound action on every button, and the dialog texts.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "tests/content/ContentFixture.h"

namespace content_testing {
namespace {

using engine::Button;
using engine::Component;
using engine::json;
using engine::TypeRegistry;
using testing_support::LogCapture;

class GarageContentTest : public ContentTest {};

TEST_F(GarageContentTest, TheBuildListStartsOnTheSplashWhichLoadsTheGarage) {
    const std::vector<std::string> build = BuildList();
    ASSERT_GE(build.size(), 2u);
    EXPECT_EQ(build[0], "Splash");
    EXPECT_EQ(build[1], "Garage");
    engine::Scene* splash = Load("Splash", 0);
    ASSERT_NE(splash, nullptr);
    Find(splash, "SplashLoad");
}

// Every page, open or not, and every dialog; the catalogue's models have tests of their own.
TEST_F(GarageContentTest, EveryComponentFindsWhatItLooksUp) {
    LogCapture log;
    engine::Scene* garage = Load("Garage", 3);
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(log.errors, std::vector<std::string>{});
    EXPECT_GT(ExpectEveryLookUpSet(garage, {"GarageRow/VehicleScene"}), 20);
}

TEST_F(GarageContentTest, PagesHaveTheirFixedNumbersABackButtonAndABackdropEntry) {
    engine::Scene* garage = Load("Garage", 1);
    ASSERT_NE(garage, nullptr);
    const json pages = FieldOf(*Find(garage, "SceneController"), "scenes");
    ASSERT_EQ(pages.size(), 33u);
    EXPECT_EQ(pages[0], "Canvas/Pages/MainMenu");
    EXPECT_EQ(pages[8], "Canvas/Pages/Wraps");
    EXPECT_EQ(pages[32], "Canvas/Pages/CareerLevels");
    EXPECT_EQ(FieldOf(*Find(garage, "SceneController"), "startScene"), 0);
    EXPECT_EQ(FieldOf(*Find(garage, "ShowEnvironment"), "scenesShow").size(), pages.size());
    const int gold = FieldOf(*Find(garage, "ShowGoldScene"), "goldScene").get<int>();
    ASSERT_LT(gold, static_cast<int>(pages.size()));
    EXPECT_EQ(pages[static_cast<size_t>(gold)], "Canvas/Pages/Gold");

    // The customisation page asks before it drops the preview, the wraps page returns to it and
    // the wheels page to the workshop; every other page goes back to the one it was opened from.
    const std::map<std::string, std::pair<std::string, std::string>> ownBack = {
        {"Canvas/Pages/Customize", {"ConditionSceneClick", "SwitchSceneFromCustomize"}},
        {"Canvas/Pages/Wraps", {"SwitchGarageScene", "SwitchScene"}},
        {"Canvas/Pages/Wheels", {"SceneController", "SwitchScene"}},
    };
    for (size_t n = 1; n < pages.size(); ++n) {
        GameObject* back = garage->Find(pages[n].get<std::string>() + "/Back");
        ASSERT_NE(back, nullptr) << pages[n];
        const auto& calls = back->GetComponent<Button>()->onClick.persistent;
        ASSERT_EQ(calls.size(), 1u) << pages[n];
        const auto own = ownBack.find(pages[n].get<std::string>());
        const auto [component, method] = own != ownBack.end() ? own->second
                                                              : std::pair<std::string, std::string>(
                                                                    "SceneController", "ClickBack");
        EXPECT_EQ(calls[0].method, method) << pages[n];
        EXPECT_EQ(TypeRegistry::Of(*calls[0].target.Get()).name, component) << pages[n];
    }
}

TEST_F(GarageContentTest, EveryButtonDoesSomething) {
    engine::Scene* garage = Load("Garage", 0);
    ASSERT_NE(garage, nullptr);
    int buttons = 0;
    ForEachComponent(garage, [&](const Component& c, const std::string& path) {
        if (const auto* button = dynamic_cast<const Button*>(&c)) {
            ++buttons;
            // The level page binds its buttons itself when it opens.
            const engine::Transform* parent = c.transform()->parent();
            if (parent)
                for (const auto& other : parent->gameObject()->components())
                    if (other->Type().name == "LevelUIController") return;
            // So does the customisation page, for the colour and finish buttons of each menu
            // and for each strip item it copies from its templates.
            if (path.starts_with("Canvas/CustomizeTemplates/") ||
                path.starts_with("Canvas/Pages/Customize/Bill/ColorButton") ||
                path.starts_with("Canvas/Pages/Customize/Bill/MetallicButton"))
                return;
            EXPECT_FALSE(button->onClick.persistent.empty()) << path;
        }
    });
    EXPECT_GT(buttons, 40);
}

TEST_F(GarageContentTest, TheDialogHostHasATextForEveryContentIndexInUse) {
    engine::Scene* garage = Load("Garage", 0);
    ASSERT_NE(garage, nullptr);
    const json content = FieldOf(*Find(garage, "Dialogs"), "content");
    ASSERT_GE(content.size(), 16u);
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15})
        EXPECT_NE(content[static_cast<size_t>(index)], "") << index;
}

TEST_F(GarageContentTest, TheSettingsPageHoldsOneControlPerSetting) {
    engine::Scene* garage = Load("Garage", 0);
    ASSERT_NE(garage, nullptr);
    for (const char* type : {"SettingsSound", "SettingsMusic", "SettingsSteering",
                             "SettingsTransmission", "SettingsGas", "SettingsUsername"}) {
        const Component* c = Find(garage, type);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->transform()->parent()->gameObject()->Path(), "Canvas/Pages/Settings") << type;
    }
}

// The online services' controls, each bound to its component; the gift codes sit outside the
// dialogs, so that closing the enter-code dialog does not stop a request.
TEST_F(GarageContentTest, TheOnlineServicesControlsAreBoundToTheirComponents) {
    engine::Scene* garage = Load("Garage", 0);
    ASSERT_NE(garage, nullptr);
    const Component* codes = Find(garage, "CodeSubmit");
    ASSERT_NE(codes, nullptr);
    EXPECT_FALSE(codes->gameObject()->Path().starts_with("Canvas/Dialogs"));
    EXPECT_TRUE(codes->gameObject()->activeSelf());
    Find(garage, "ServerAppSettings");
    Find(garage, "ServerSettings");
    const Component* news = Find(garage, "News");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->gameObject()->Path(), "Canvas/Pages/MainMenu");

    struct Binding {
        const char* button;
        const char* component;
        const char* method;
    };
    const Binding bindings[] = {
        {"Canvas/Pages/MainMenu/News", "News", "ClickNews"},
        {"Canvas/Dialogs/EnterCodeDialog/Submit", "CodeSubmit", "ClickSubmit"},
        {"Canvas/Dialogs/EnterCodeDialog/Close", "CodeSubmit", "ClickClose"},
        {"Canvas/Pages/Settings/Privacy", "ClickWeb", "ClickPrivacyPolicy"},
        {"Canvas/Pages/Settings/Terms", "ClickWeb", "ClickTermsOfService"},
        {"Canvas/Pages/Settings/Contact", "Contact", "ClickContact"},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.button);
        GameObject* object = garage->Find(b.button);
        ASSERT_NE(object, nullptr);
        const auto& calls = object->GetComponent<Button>()->onClick.persistent;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, b.method);
        EXPECT_EQ(TypeRegistry::Of(*calls[0].target.Get()).name, b.component);
    }
}

// The ads object leaves the garage for the scene kept across loads, and a garage loaded again
// (after a drive) keeps the first one with its interstitial.
TEST_F(GarageContentTest, TheAdsObjectOutlivesGarageLoads) {
    LogCapture log;
    engine::Scene* garage = Load("Garage", 1);
    ASSERT_NE(garage, nullptr);
    engine::Scene* kept = engine::SceneManager::GetSceneByName("DontDestroyOnLoad");
    ASSERT_NE(kept, nullptr);
    const Component* first = Find(kept, "AdsController");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(FieldOf(*first, "androidInterstitialId"), "");
    EXPECT_NE(Find(kept, "AdsManager"), nullptr);
    const Component* videos = Find(garage, "RewardedVideoAds");
    ASSERT_NE(videos, nullptr);
    EXPECT_NE(FieldOf(*videos, "gameId"), "");
    EXPECT_EQ(engine::AdNetwork::loads(), 1);

    ASSERT_NE(Load("Garage", 1), nullptr);
    EXPECT_EQ(Find(kept, "AdsController"), first);
    int controllers = 0;
    ForEachComponent(kept, [&](const Component& c, const std::string&) {
        controllers += TypeRegistry::Of(c).name == "AdsController" ? 1 : 0;
    });
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(engine::AdNetwork::loads(), 1);
    EXPECT_EQ(log.errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace content_testing
