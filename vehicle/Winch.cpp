/*
 * Pulls a rigid body toward a point picked by touch and draws a two-point rope to it. A click arms
 * it, Update then turns a touch into the anchor, and FixedUpdate applies the force. The flags
 * `clicked` and `isActive` carry the state between them: both false is idle, `clicked` alone is
 * armed, both true is pulling.
 */
#include "vehicle/Winch.h"

#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Winch, engine::Behaviour) {
    t.Field("rigidbody", &Winch::rigidbody);
    t.Field("limitDistance", &Winch::limitDistance);
    t.Field("winchForce", &Winch::winchForce);
    t.Field("anchor", &Winch::anchor);
    t.Field("lineRenderer", &Winch::lineRenderer);
    t.Field("isActive", &Winch::isActive);
    t.Field("clicked", &Winch::clicked);
    t.Field("liftSpeed", &Winch::liftSpeed);
    t.Field("lowerSpeed", &Winch::lowerSpeed);
    t.Method("ClickWinch", &Winch::ClickWinch);
}

namespace {
// Nearer than this the pull has no direction.
constexpr float kAtAnchor = 1e-4f;
}  // namespace

void Winch::Start() {
    lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* rope = lineRenderer.Get()) rope->SetPositionCount(2);
    ShowRope(false);
}

void Winch::ClickWinch() {
    // Cleared on either path. `clicked` stays true while pulling, so a second click lands in the
    // release branch below whether or not an anchor was found.
    isActive = false;
    if (clicked) {
        clicked = false;
        ShowRope(false);
        return;
    }
    clicked = true;
}

void Winch::Update() {
    if (!clicked || isActive) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    for (const engine::Touch& touch : engine::Input::touches()) {
        // A finger held down since an earlier frame picks no anchor; a touch that misses leaves
        // the winch armed for the next one.
        if (touch.phase != engine::TouchPhase::Began) continue;
        const engine::Ray ray =
            camera->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f});
        engine::RaycastHit hit;
        // Trigger volumes (challenge markers, water) are no anchor.
        if (!engine::Physics::Raycast(ray, hit, limitDistance, engine::Physics::AllLayers,
                                      engine::QueryTriggerInteraction::Ignore))
            continue;
        anchor = hit.point;
        isActive = true;
        ShowRope(true);
        return;
    }
}

void Winch::FixedUpdate() {
    if (!isActive) return;
    const engine::Vector3 from = transform()->position();
    if (engine::LineRenderer* rope = lineRenderer.Get()) {
        rope->SetPosition(0, from);
        rope->SetPosition(1, anchor);
    }
    const engine::Vector3 toAnchor = anchor - from;
    const float distance = toAnchor.magnitude();
    engine::Rigidbody* body = rigidbody.Get();
    // Also keeps the division by distance below away from zero.
    if (!body || !(distance > kAtAnchor)) return;
    // The pull is sized for a truck of kReferenceMass: every vehicle is pulled as briskly as
    // that truck, the light ones no faster, the heavy ones no slower.
    const float pull = static_cast<float>(winchForce) * 2.0f * body->mass / kReferenceMass;
    // With winchForce 4000 a 2000 kg body gets 4000 * 2 * 2000 / 2000 = 8000 and a 1000 kg body
    // 4000, so both accelerate at 4.
    body->AddForce(toAnchor / distance * pull, engine::ForceMode::Force);
}

void Winch::ShowRope(bool shown) {
    if (engine::LineRenderer* rope = lineRenderer.Get()) rope->SetEnabled(shown);
}
