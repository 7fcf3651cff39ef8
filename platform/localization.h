#pragma once
// Localisation: the current language and the translation of a phrase by its name.
//
// Each language has one table, content/Localization/<Language>.json: a JSON object from phrase
// name to its text in that language,
//   {"FIRST DIALOG": "Welcome...", "NO MONEY": "Not enough money."}
// Tables load when first needed and stay loaded until an engine reset.

#include <string>

namespace engine {

class LocalizationManager {
public:
    // A language by its English name ("English", "Portuguese"); "English" after a reset.
    static void SetCurrentLanguage(const std::string& language);
    static const std::string& CurrentLanguage();

    // The phrase in the current language. A phrase the table lacks, or a language without a
    // table, gives the phrase name itself, with one warning per phrase. A table that is not an
    // object of texts throws ContentError.
    static std::string GetTranslation(const std::string& phraseName);
    // False, leaving `text` alone, when the current language's table lacks the phrase.
    static bool TryGetTranslation(const std::string& phraseName, std::string& text);
};

}  // namespace engine
