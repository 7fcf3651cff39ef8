#pragma once
// The garage's current choice and the game language, shared by every scene.

#include "platform/engine/GameObject.h"

enum class Language { English, Portuguese };

// The state is static (Data::current); a Data component placed in a scene clears the choice
// again when it is created, before anything after it in the scene (the garage row) picks a
// vehicle, so it never undoes a choice made in its own scene's start. The game places it on the
// splash: a run starts with no choice, and the garage's later starts keep the one the player
// made.
class Data : public engine::Behaviour {
public:
    // Every engine reset starts from a default-constructed State, so the initialisers below are
    // the one list of starting values.
    struct State {
        // The owned slot the garage shows and the workshop works on; -1 for none.
        int selectedVehicle = -1;
        Language gameLanguage = Language::English;
    };
    static State current;

    void Awake() override { current.selectedVehicle = State{}.selectedVehicle; }
    // Back to a default-constructed State.
    static void Reset() { current = State{}; }
};

inline Data::State Data::current{};
