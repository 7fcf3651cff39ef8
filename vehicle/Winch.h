#pragma once
// The winch body-mod part. The control panel's winch button arms it; the next touch that hits
// something in the world within limitDistance fixes the anchor, and from then on every physics
// step pulls the vehicle's body toward the anchor and the rope is drawn, until the button is
// tapped again. There is no rope length: the pull goes on past the anchor. The pull scales with
// the body's mass: winchForce is half the pull on a vehicle of kReferenceMass.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Render.h"
#include "platform/physics.h"

class Winch : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rigidbody;         // the vehicle body that is pulled
    float limitDistance = 100.0f;                     // longest ray for picking the anchor
    static constexpr float kReferenceMass = 2000.0f;  // kg: a truck
    int winchForce = 4000;   // half the pull per physics step on a vehicle of kReferenceMass
    engine::Vector3 anchor;  // in world space
    engine::Ref<engine::LineRenderer> lineRenderer;  // the rope: two points
    bool isActive = false;                           // anchored and pulling
    bool clicked = false;                            // armed by the button
    int liftSpeed = 4;
    int lowerSpeed = 4;

    // Arms the winch, or releases it when it is armed or pulling.
    void ClickWinch();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void ShowRope(bool shown);
};
