/*
 * Checks phrase lookup in per-language tables and how the device language is worked out. The
 * lookup tests use the engine fixture, which resets the engine and sets the content root the
 * tables are read from; they switch language through the manager, and later lookups follow it. The
 * device language test needs no fixture, since it works on environment variables and an
 * application setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/localization.h"
#include "tests/engine/EngineFixture.h"

namespace {

class LocalizationTest : public testing_support::EngineTest {
protected:
    LocalizationTest() : EngineTest("shell") {}
};

TEST_F(LocalizationTest, APhraseComesFromTheCurrentLanguagesTable) {
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(engine::LocalizationManager::GetTranslation("NO MONEY"), "Not enough.");
    engine::LocalizationManager::SetCurrentLanguage("Portuguese");
    EXPECT_EQ(engine::LocalizationManager::GetTranslation("NO MONEY"), "Dinheiro insuficiente.");
    // A phrase or a language without a text gives the phrase name.
    EXPECT_EQ(engine::LocalizationManager::GetTranslation("NO SUCH"), "NO SUCH");
    engine::LocalizationManager::SetCurrentLanguage("Klingon");
    std::string text = "kept";
    EXPECT_FALSE(engine::LocalizationManager::TryGetTranslation("NO MONEY", text));
    EXPECT_EQ(text, "kept");
    engine::Engine::Reset();
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, ATableThatIsNotAnObjectOfTextsIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "offroad-localization-test";
    fs::create_directories(dir / "Localization");
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the manager reads it. This table has a number where a text belongs; the next is an
    // array instead of an object.
    std::ofstream(dir / "Localization" / "English.json") << R"({"NO MONEY": 3})";
    std::ofstream(dir / "Localization" / "Portuguese.json") << R"(["a"])";
    engine::Engine::SetContentRoot(dir.string());
    EXPECT_THROW(engine::LocalizationManager::GetTranslation("NO MONEY"), engine::ContentError);
    engine::LocalizationManager::SetCurrentLanguage("Portuguese");
    EXPECT_THROW(engine::LocalizationManager::GetTranslation("NO MONEY"), engine::ContentError);
    // A failed EXPECT does not end the test, so this cleanup is still reached.
    fs::remove_all(dir);
}

TEST(DeviceLanguage, ComesFromTheSettingOrTheEnvironmentsLocale) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"pt_BR.UTF-8", "Portuguese"}, {"pt", "Portuguese"},       {"PT_pt", "Portuguese"},
                 {"Portuguese", "Portuguese"},  {"en_US.UTF-8", "English"}, {"C", "English"},
                 {"POSIX", "English"},          {"de_DE@euro", "German"},   {"xx_YY", "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::Application::LanguageFromLocale(c.locale), c.language) << c.locale;

    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "pt_PT.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    engine::Application::SetSystemLanguage("");
    EXPECT_EQ(engine::Application::systemLanguage(), "Portuguese");
    // LC_ALL now wins over LC_MESSAGES, which itself beat LANG above. No setter is called in
    // between, so the environment is read again at the query.
    setenv("LC_ALL", "fr_FR", 1);
    EXPECT_EQ(engine::Application::systemLanguage(), "French");
    // The setting goes ahead of the environment, which still says French here.
    engine::Application::SetSystemLanguage("en");
    EXPECT_EQ(engine::Application::systemLanguage(), "English");
    engine::Application::SetSystemLanguage("");
}

}  // namespace
