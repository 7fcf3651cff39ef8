/*
 * Checks the garage's two kinds of notice: a news button that an event reveals and that opens a
 * page on the configured server, and a badge that marks an item as new for the first runs of a
 * version. Both depend on AppSettings, for the server address or the version, and the badge also
 * on a run count kept in the save store.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AppSettings.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "garage/New.h"
#include "garage/News.h"
#include "platform/engine.h"
#include "platform/engine/Application.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;
using engine::GameObject;

namespace {

class NewsTest : public ShellTest {
protected:
    void TearDown() override {
        // The settings outlive a test, so the address or version that one test sets is put back
        // before the next.
        ShellTest::TearDown();
        AppSettings::RestoreDefaults();
    }
    // A main page with the news button under it.
    News* MainPage() {
        GameObject* page = GameObject::Create("MainMenu");
        button = GameObject::Create("News", page->transform());
        News* news = page->AddComponent<News>();
        news->newsButton = button;
        Engine::Step();
        return news;
    }
    // One garage load with a badge.
    static bool BadgeShown(bool inMenu, std::vector<int> versions) {
        GameObject* item = GameObject::Create("Item");
        New* badge = item->AddComponent<New>();
        badge->inMenu = inMenu;
        badge->versions = std::move(versions);
        // The badge settles in this step whether its object stays active, so the flag is read
        // afterwards. The second step finishes the destruction before another load.
        Engine::Step();
        const bool shown = item->activeSelf();
        engine::Destroy(item);
        Engine::Step();
        return shown;
    }
    GameObject* button = nullptr;
};

TEST_F(NewsTest, TheButtonShowsWhenNewsComeWhileThePageIsEnabled) {
    News* news = MainPage();
    EXPECT_FALSE(button->activeSelf());
    news->gameObject()->SetActive(false);
    EventManager::Trigger(events::ShowNews);  // missed
    news->gameObject()->SetActive(true);
    EXPECT_FALSE(button->activeSelf());
    EventManager::Trigger(events::ShowNews);
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(NewsTest, TheButtonOpensTheNewsPageOfTheConfiguredServer) {
    News* news = MainPage();
    // The first click goes to the default server and the second to the configured one, whose
    // trailing slash must not be doubled in the URL.
    news->ClickNews();
    std::string error;
    ASSERT_TRUE(AppSettings::SetServerAddress("https://games.example.org/", error));
    news->ClickNews();
    EXPECT_EQ(engine::Application::OpenedURLs(),
              (std::vector<std::string>{"http://zelvo.com/tundrak_news.php",
                                        "https://games.example.org/tundrak_news.php"}));
}

TEST_F(NewsTest, ABadgeShowsInTheFirstTwoLoadsOfAListedVersion) {
    std::string error;
    ASSERT_TRUE(AppSettings::SetVersion("105", error));
    // Only a badge with inMenu set adds to the version's run count. The three such loads bring it
    // to 1, 2 and 3; badges show at 1 and 2 and hide at 3.
    EXPECT_TRUE(BadgeShown(true, {104, 105}));
    EXPECT_TRUE(BadgeShown(false, {105}));  // reads the count the counting badge left
    EXPECT_TRUE(BadgeShown(true, {105}));
    EXPECT_FALSE(BadgeShown(true, {105}));
    EXPECT_FALSE(BadgeShown(false, {105}));
    EXPECT_EQ(SaveSystem::GetNumberOfRunsVersion(105), 3);
    // 104 is not the running version, so a badge listing it alone stays hidden.
    EXPECT_FALSE(BadgeShown(false, {104}));
}

TEST_F(NewsTest, AVersionThatIsNotAWholeNumberCountsAsZero) {
    // The whole text must be a number that fits an int: 12a does not count as 12, and the last
    // value overflows.
    const std::pair<const char*, int> cases[] = {
        {"105", 105}, {"1.0.5", 0}, {"v2", 0}, {"12a", 0}, {"99999999999", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(New::VersionNumber(text), number) << text;
    std::string error;
    ASSERT_TRUE(AppSettings::SetVersion("1.0.5", error));
    EXPECT_FALSE(BadgeShown(true, {105}));
    // The version 1.0.5 counts as 0, so only a list with 0 in it matches.
    EXPECT_TRUE(BadgeShown(true, {0}));
}

}  // namespace
