/*
 * Turns a phrase name into its text in the current language, falling back to the name itself. Each
 * lookup goes through CurrentTable, which reads the language's JSON file on first need and caches
 * the result in one shared State, beside the language and the warnings already given. Setting a
 * language only stores its name, so a missing or bad file shows at the next lookup.
 */
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/localization.h"

namespace engine {

namespace {

using Table = std::map<std::string, std::string>;

struct State {
    std::string current = "English";
    // Languages looked up so far; none for a language without a table file.
    std::map<std::string, std::optional<Table>> tables;
    std::set<std::string> warned;
};

State& Localization() {
    static State state;
    return state;
}

// Replacing the whole State drops the tables too, so edited files are read again after a reset.
[[maybe_unused]] const bool kResetHook = [] {
    Engine::AddResetHook([] { Localization() = State{}; });
    return true;
}();

std::optional<Table> ReadTable(const std::string& language) {
    const std::string file = Engine::ContentRoot() + "/Localization/" + language + ".json";
    std::ifstream in(file);
    if (!in) {
        Debug::LogWarning("No localisation table for " + language + " (" + file + ")");
        return std::nullopt;
    }
    // With exceptions off, a syntax error gives a discarded value, reported below as ContentError
    // with the file's name.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw ContentError(file + ": a localisation table is one JSON object of phrases");
    Table table;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string())
            throw ContentError(file + ": phrase \"" + it.key() + "\" is not a text");
        table[it.key()] = it.value().get<std::string>();
    }
    return table;
}

const std::optional<Table>& CurrentTable() {
    State& s = Localization();
    auto it = s.tables.find(s.current);
    // A missing file is cached as none, so it warns once. A ReadTable that throws caches nothing,
    // and the next lookup reads the file again.
    if (it == s.tables.end()) it = s.tables.emplace(s.current, ReadTable(s.current)).first;
    return it->second;
}

}  // namespace

void LocalizationManager::SetCurrentLanguage(const std::string& language) {
    Localization().current = language;
}

const std::string& LocalizationManager::CurrentLanguage() {
    return Localization().current;
}

bool LocalizationManager::TryGetTranslation(const std::string& phraseName, std::string& text) {
    const std::optional<Table>& table = CurrentTable();
    if (!table) return false;
    auto it = table->find(phraseName);
    if (it == table->end()) return false;
    text = it->second;
    return true;
}

std::string LocalizationManager::GetTranslation(const std::string& phraseName) {
    std::string text;
    if (TryGetTranslation(phraseName, text)) return text;
    State& s = Localization();
    // The key holds the language as well, so a phrase missing in two languages warns once for
    // each.
    if (s.warned.insert(s.current + "\n" + phraseName).second)
        Debug::LogWarning("No " + s.current + " text for the phrase \"" + phraseName + "\"");
    return phraseName;
}

}  // namespace engine
