/*
 * Shows one part of a body-mod category on the garage vehicle and colours it, writing both choices
 * into the preview. ShowPart records the shown part in Shown, and SetPartColor later paints that
 * recorded part, so a part has to be shown before a colour can reach it. Categories are told apart
 * by their title text, with letter case evened out first.
 */
#include "workshop/PartView.h"

#include <algorithm>
#include <cctype>

#include "core/Helper.h"
#include "platform/engine/Render.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"

using engine::Transform;

namespace part_view {

namespace {
std::string Cased(std::string s, int (*f)(int)) {
    // The character goes through unsigned char because toupper and tolower are undefined for
    // negative values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [f](unsigned char c) { return static_cast<char>(f(c)); });
    return s;
}
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

std::string Title(const std::string& categoryName) {
    std::string t = Cased(categoryName, ::toupper);
    std::replace(t.begin(), t.end(), '_', ' ');
    return t;
}

bool TakesNoColour(const std::string& title) {
    return title == "SPARE WHEEL" || title == "WINCH";
}

void ShowPart(Transform* category, int activeMod, int activePart, const std::string& title,
              TempCustomize* preview, VehicleBuilder* builder, Shown& shown) {
    if (!category) return;
    const std::string lower = Cased(title, ::tolower);
    // An `activePart` outside the children hides them all and leaves currentPart and the preview
    // as they were.
    for (int j = 0; j < category->childCount(); ++j) {
        Transform* part = category->GetChild(j);
        if (j != activePart) {
            part->gameObject()->SetActive(false);
            continue;
        }
        part->gameObject()->SetActive(true);
        shown.currentPart = part;
        if (preview && activeMod >= 0 &&
            static_cast<size_t>(activeMod) < preview->look.bodyMods.size())
            preview->look.bodyMods[static_cast<size_t>(activeMod)] = j;
        // This compares the object's raw name, underscore included, not the title.
        if (category->gameObject()->name == "Spare_Wheel" && builder)
            builder->RefreshSpareWheel(part);
        if (lower.find("roof light") != std::string::npos)
            for (int k = 0; k < part->childCount(); ++k)
                part->GetChild(k)->gameObject()->SetActive(false);
        // The whole trimmed title must match, so "roof lights" counts as a roof light above but
        // not as the lights category here.
        if (Trim(lower) == "lights") {
            shown.frontLightsObject = part->gameObject();
            part->gameObject()->SetActive(true);
        } else if (shown.frontLightsObject) {
            // Viewing another category switches off the lights remembered from an earlier call.
            shown.frontLightsObject->SetActive(false);
        }
    }
}

void SetPartColor(engine::Color c, int activeMod, const std::string& title, TempCustomize* preview,
                  const Shown& shown) {
    if (preview && activeMod >= 0 &&
        static_cast<size_t>(activeMod) < preview->look.bodyModColors.size())
        preview->look.bodyModColors[static_cast<size_t>(activeMod)] = Helper::ColorToString(c);
    const std::string upper = Cased(title, ::toupper);
    Transform* part = shown.currentPart.Get();
    if (upper == "LIGHTS") {
        if (preview) preview->lightsColor = Helper::ColorToString(c);
        for (int k = 0; part && k < part->childCount(); ++k)
            if (auto* flare = part->GetChild(k)->GetComponent<engine::LensFlare>())
                flare->color = c;
    } else if (upper != "SPARE WHEEL" && part) {
        // The spare wheel never gets here, so its material stays unchanged even though its colour
        // entry was stored above.
        if (auto* renderer = part->GetComponent<engine::MeshRenderer>())
            if (auto m = renderer->material()) m->SetColor(c);
    }
}

}  // namespace part_view
