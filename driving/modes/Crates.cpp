/*
 * Lists the holder's children as free spots, then draws spots from that list and places a filled
 * crate on each one that still exists.
 */
#include "driving/modes/Crates.h"

#include <string>

#include "driving/modes/Crate.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Crates, engine::Behaviour) {
    t.Field("crates", &Crates::crates);
    t.Field("cratePrefab", &Crates::cratePrefab);
    t.Field("maxCrates", &Crates::maxCrates);
    t.Field("cratesNumber", &Crates::cratesNumber);
}

namespace {
constexpr int kMinCrates = 4;
}  // namespace

void Crates::Start() {
    crates.clear();
    GetCrates();
    GenerateCrates();
}

void Crates::GetCrates() {
    for (int k = 0; k < transform()->childCount(); ++k) {
        engine::Transform* spot = transform()->GetChild(k);
        spot->gameObject()->name = "Crate_" + std::to_string(k);
        crates.emplace_back(spot);
    }
}

void Crates::GenerateCrates() {
    // Range leaves out its upper bound, so the + 1 makes maxCrates itself possible: with 6 the
    // draw is 4, 5 or 6.
    cratesNumber = engine::Random::Range(kMinCrates, maxCrates + 1);
    if (!cratePrefab) return;
    for (int n = 0; n < cratesNumber && !crates.empty(); ++n) {
        const int pick = engine::Random::Range(0, static_cast<int>(crates.size()));
        engine::Transform* spot = crates[static_cast<size_t>(pick)].Get();
        // Taking the spot off the list at once is what keeps crates apart: picking 1 from spots 0,
        // 1, 2 leaves 0 and 2 for the next draw.
        crates.erase(crates.begin() + pick);
        if (!spot) continue;
        engine::GameObject* copy =
            engine::Instantiate(cratePrefab.Get(), spot->position(), spot->rotation());
        // The contents are drawn before the copy is activated, so an inactive template never
        // yields a live crate that is still empty.
        if (Crate* crate = copy->GetComponent<Crate>()) crate->Setup();
        // The template may wait inactive in the scene.
        copy->SetActive(true);
    }
}
