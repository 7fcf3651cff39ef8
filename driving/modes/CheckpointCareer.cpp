#include "driving/modes/CheckpointCareer.h"

#include <cctype>
#include <string>

#include "core/Helper.h"
#include "driving/modes/CareerLevelController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(CheckpointCareer, engine::Behaviour) {
    t.Field("CareerLevelController", &CheckpointCareer::CareerLevelController);
    t.Field("triggered", &CheckpointCareer::triggered);
    t.Field("index", &CheckpointCareer::index);
}

namespace {

// The first run of decimal digits in `name`; 0 when there is none or it does not fit.
int FirstNumber(const std::string& name) {
    const size_t first = name.find_first_of("0123456789");
    if (first == std::string::npos) return 0;
    size_t last = first;
    while (last < name.size() && std::isdigit(static_cast<unsigned char>(name[last]))) ++last;
    return Helper::StringToInt(name.substr(first, last - first));
}

}  // namespace

void CheckpointCareer::OnEnable() {
    triggered = false;
    index = FirstNumber(gameObject()->name);
}

void CheckpointCareer::OnTriggerEnter(engine::Collider* other) {
    // A second collider of the same vehicle in the same step finds it passed already.
    if (triggered || !CareerLevelController::IsPlayerVehicle(other)) return;
    ::CareerLevelController* level = CareerLevelController.Get();
    if (!level || index != level->nextCheckpoint) return;
    triggered = true;
    level->NextCheckpoint();
    gameObject()->SetActive(false);
}
