/*
 * Turns the application version into an integer and hides its own object unless that version is
 * listed and its run count is at most 2.
 */
#include "garage/New.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/AppSettings.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(New, engine::Behaviour) {
    t.Field("inMenu", &New::inMenu);
    t.Field("versions", &New::versions);
    t.Field("version", &New::version);
}

void New::Start() {
    version = VersionNumber(AppSettings::version());
    if (inMenu) SaveSystem::SetNumberOfRunsVersion(version);
    const bool listed = std::find(versions.begin(), versions.end(), version) != versions.end();
    if (!listed || SaveSystem::GetNumberOfRunsVersion(version) > 2) gameObject()->SetActive(false);
}

int New::VersionNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus sign.
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be digits: "12" gives 12, while "1.2" stops at the dot and gives 0.
    return ec == std::errc{} && ptr == last && first != last ? value : 0;
}
