/*
 * Flashes the first two lens flares below the object in turn, swapping them every duration frames
 * while active. Start collects the flares and darkens them, and must run before a switch can light
 * one. TurnOff darkens them but keeps counter and currentActive, so TurnOn resumes the rhythm
 * where it stopped.
 */
#include "vehicle/PoliceLights.h"

#include "platform/engine/Reflection.h"

using engine::LensFlare;

void PoliceLights::Start() {
    lights.clear();
    for (LensFlare* flare : GetComponentsInChildren<LensFlare>()) lights.push_back(flare);
    for (size_t i = 0; i < lights.size(); ++i) SetLit(i, false);
}

void PoliceLights::Update() {
    if (!active) return;
    if (++counter == duration) {
        Switch();
        counter = 0;
    }
}

void PoliceLights::Switch() {
    // A bar with fewer than two flares has nothing to alternate.
    if (lights.size() < 2) return;
    // currentActive is the flare to light next: at 0, flare 0 lights and the value becomes 1 for
    // the following switch.
    const bool firstLit = currentActive == 0;
    currentActive = firstLit ? 1 : 0;
    SetLit(0, firstLit);
    SetLit(1, !firstLit);
}

void PoliceLights::SetLit(size_t i, bool lit) {
    if (LensFlare* flare = lights[i].Get()) flare->SetEnabled(lit);
}

// Lights nothing itself; a flare comes on at the next switch.
void PoliceLights::TurnOn() {
    active = true;
}

void PoliceLights::TurnOff() {
    active = false;
    for (size_t i = 0; i < lights.size(); ++i) SetLit(i, false);
}

ENGINE_REFLECT(PoliceLights, engine::Behaviour) {
    t.Field("lights", &PoliceLights::lights);
    t.Field("counter", &PoliceLights::counter);
    t.Field("duration", &PoliceLights::duration);
    t.Field("active", &PoliceLights::active);
    t.Field("currentActive", &PoliceLights::currentActive);
    t.Method("TurnOn", &PoliceLights::TurnOn);
    t.Method("TurnOff", &PoliceLights::TurnOff);
}
