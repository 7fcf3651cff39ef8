#pragma once
// Start-up of the garage scene, on every load of it: the social SDK, the language, normal time
// and sound, the rate dialog from the second launch on, and on the very first launch the
// starting money and a user name.

#include "platform/engine/GameObject.h"

class FirstStart : public engine::Behaviour {
public:
    // Launches after which the rate dialog is offered.
    int numberOfStartsBeforeRate = 2;

    // The SDK and the language.
    void Awake() override;
    // Time, sound, the rate dialog and the first-run grant.
    void Start() override;

    void RateDialog();
    void SoundOn();

    // The SDK's callbacks. They outlive any one garage scene, so they touch no component: the
    // time scale in force when the SDK covered the game is kept here and restored when it is
    // shown again.
    static void InitCallback();
    static void OnHideUnity(bool isGameShown);
};
