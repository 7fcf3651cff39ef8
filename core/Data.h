#pragma once
// The garage's current choice and the game language, shared by every scene.

#include "platform/engine/GameObject.h"

enum class Language { English, Portuguese };

// Static state; a Data component placed in a scene clears the choice again when it is created,
// before anything after it in the scene (the garage row) picks a vehicle, so it never undoes a
// choice made in its own scene's start. The game places it on the splash: a run starts with no
// choice, and the garage's later starts keep the one the player made.
class Data : public engine::Behaviour {
public:
    // The owned slot the garage shows and the workshop works on; -1 for none.
    static inline int selectedVehicle = -1;
    static inline Language gameLanguage = Language::English;

    void Awake() override { selectedVehicle = -1; }
    // Back to the values above; every engine reset does it.
    static void Reset();
};
