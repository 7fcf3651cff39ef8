#pragma once
// What the customisation page and the body panel share: a body-mod category's title, showing
// its chosen part on the garage vehicle, and a part's colour.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class TempCustomize;
class VehicleBuilder;

namespace part_view {

// The category's name in upper case with blanks for "_".
std::string Title(const std::string& categoryName);
// The spare wheel and the winch take no colour.
bool TakesNoColour(const std::string& title);

// The body-mod category shown, and what showing its parts remembers.
struct Shown {
    engine::Ref<engine::Transform> currentPart;
    engine::Ref<engine::GameObject> frontLightsObject;
};

// Shows part `activePart` of `category` (titled `title`) and hides the others; the preview's
// entry `activeMod` takes the part. A lights part shows only while its own category is viewed.
void ShowPart(engine::Transform* category, int activeMod, int activePart, const std::string& title,
              TempCustomize* preview, VehicleBuilder* builder, Shown& shown);

// The preview's colour of category `activeMod` becomes `c`; the shown part takes it (or, for
// the lights, the lens flares and the preview's lights colour).
void SetPartColor(engine::Color c, int activeMod, const std::string& title, TempCustomize* preview,
                  const Shown& shown);

}  // namespace part_view
