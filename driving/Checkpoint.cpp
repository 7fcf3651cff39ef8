/*
 * Turns a vehicle's entry into progress on the course. OnEnable rearms the checkpoint and reads
 * its number from the object's name; OnTriggerEnter compares that number with the course's
 * nextCheckpoint and, on a match, advances the course and hides the object.
 */
#include "driving/Checkpoint.h"

#include <cctype>
#include <charconv>

#include "driving/LevelController.h"
#include "driving/LevelInterface.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Checkpoint, engine::Behaviour) {
    t.Field("LevelController", &Checkpoint::LevelController);
    t.Field("triggered", &Checkpoint::triggered);
    t.Field("index", &Checkpoint::index);
}

int Checkpoint::IndexFromName(const std::string& name) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // For "Gate 12b3" first becomes 5 and last 7, so the result is 12.
    size_t first = 0;
    while (first < name.size() && !digit(name[first])) ++first;
    size_t last = first;
    while (last < name.size() && digit(name[last])) ++last;
    int value = 0;
    // Too many digits for an int leave 0.
    if (std::from_chars(name.data() + first, name.data() + last, value).ec != std::errc{}) return 0;
    return value;
}

void Checkpoint::OnEnable() {
    triggered = false;
    index = IndexFromName(gameObject()->name);
}

void Checkpoint::OnTriggerEnter(engine::Collider* other) {
    if (triggered) return;
    const ::LevelInterface* screen = ::LevelInterface::instance.Get();
    if (!screen || !screen->IsPlayersVehicle(other)) return;
    ::LevelController* course = LevelController.Get();
    // Out of order (the previewed next one): ignored, and it stays.
    if (!course || index != course->nextCheckpoint) return;
    // Set before the course advances, so another collider of the vehicle entering meanwhile is
    // ignored.
    triggered = true;
    course->NextCheckpoint();
    gameObject()->SetActive(false);
}
