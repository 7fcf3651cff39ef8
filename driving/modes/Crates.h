#pragma once
// The crate spots of a free-roam terrain: the holder's children. Once per load of the terrain
// it puts four to maxCrates crates on distinct spots, each a copy of the template at the top of
// the scene with contents of its own.

#include <vector>

#include "platform/engine/GameObject.h"

class Crates : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> crates;  // the spots still free
    engine::Ref<engine::GameObject> cratePrefab;         // a crate mesh, a box trigger, Crate
    int maxCrates = 6;
    int cratesNumber = 0;  // drawn for this load

    // Names the spots "Crate_0", "Crate_1" ... in child order and lists them as free.
    void GetCrates();
    // Places the crates; with fewer free spots than crates drawn, as many as there are spots.
    void GenerateCrates();

    void Start() override;
};
