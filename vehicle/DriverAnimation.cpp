/*
 * Holds the driver figure on the grips and pedals through an IK pass and, on an ATV, turns it into
 * a ragdoll when the vehicle loses speed too suddenly. Awake records the figure's pose and
 * registers the pass, Start takes the first speed and squares the threshold, and Update then
 * compares the squared speed of each frame with the last. A crash hands the figure from the
 * animator to physics, and when the timer runs out Update hands it back in the recorded pose.
 */
#include "vehicle/DriverAnimation.h"

#include <cstring>
#include <utility>

#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"

using engine::AvatarIKGoal;

ENGINE_REFLECT_IMPL(DriverAnimation::IKPointsClass, void, Reflect_IKPointsClass) {
    t.Field("leftHand", &DriverAnimation::IKPointsClass::leftHand);
    t.Field("rightHand", &DriverAnimation::IKPointsClass::rightHand);
    t.Field("leftFoot", &DriverAnimation::IKPointsClass::leftFoot);
    t.Field("rightFoot", &DriverAnimation::IKPointsClass::rightFoot);
}

// partPoses_ is not among the fields: Awake fills it from the figure itself.
ENGINE_REFLECT(DriverAnimation, engine::Behaviour) {
    t.Field("vc", &DriverAnimation::vc);
    t.Field("driver", &DriverAnimation::driver);
    t.Field("ikActive", &DriverAnimation::ikActive);
    t.Field("IKPoints", &DriverAnimation::IKPoints);
    t.Field("RestTime", &DriverAnimation::RestTime);
    t.Field("crashThreshold", &DriverAnimation::crashThreshold);
    t.Field("animator", &DriverAnimation::animator);
    t.Field("Suspension", &DriverAnimation::Suspension);
    t.Field("vehicleRigidbody", &DriverAnimation::vehicleRigidbody);
    t.Field("driverPosition", &DriverAnimation::driverPosition);
    t.Field("driverRotation", &DriverAnimation::driverRotation);
    t.Field("timer", &DriverAnimation::timer);
    t.Field("oldVelocity", &DriverAnimation::oldVelocity);
    t.Field("crashed", &DriverAnimation::crashed);
}

void DriverAnimation::DisableRagdoll(bool active) {
    engine::Transform* figure = driver.Get();
    if (!figure) return;
    for (auto* body : figure->GetComponentsInChildren<engine::Rigidbody>(true))
        body->isKinematic = !active;
    for (auto* collider : figure->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(active);
}

// The poses have to be taken here, while the figure still sits as it was made; once it has been a
// ragdoll its parts lie wherever physics left them.
void DriverAnimation::Awake() {
    if (engine::Transform* figure = driver.Get()) {
        animator = figure->GetComponent<engine::Animator>();
        driverPosition = figure->localPosition();
        driverRotation = figure->localRotation();
        // The root is left out of the list because its pose is kept in driverPosition and
        // driverRotation.
        for (auto* body : figure->GetComponentsInChildren<engine::Rigidbody>(true))
            if (engine::Transform* part = body->transform(); part != figure)
                partPoses_.push_back({part, part->localPosition(), part->localRotation()});
    }
    if (engine::VehicleController* controller = vc.Get())
        vehicleRigidbody = controller->GetComponent<engine::Rigidbody>();
    // The pass holds a bare this and is registered under it as the key, so OnDestroy must take it
    // off the animator again.
    if (engine::Animator* figure = animator.Get())
        figure->AddIKPass(this, [this](engine::Animator& a) { OnAnimatorIK(a); });
    DisableRagdoll(false);
}

void DriverAnimation::Start() {
    // Without this first reading oldVelocity would not match the vehicle's speed at the first
    // Update.
    oldVelocity = SquaredSpeed();
    // Squared once so that Update can compare squared speeds without a root: 18 becomes 324. A
    // second run would square it again.
    crashThreshold *= crashThreshold;
    if (engine::VehicleController* controller = vc.Get())
        Suspension = controller->GetComponent<::Suspension>();
}

void DriverAnimation::OnDestroy() {
    if (engine::Animator* figure = animator.Get()) figure->RemoveIKPass(this);
}

// Without a body the speed reads as 0 in every frame, so no loss is ever seen and the rider stays
// on.
float DriverAnimation::SquaredSpeed() const {
    const engine::Rigidbody* body = vehicleRigidbody.Get();
    return body ? body->velocity().sqrMagnitude() : 0.0f;
}

void DriverAnimation::Update() {
    const ::Suspension* suspension = Suspension.Get();
    if (!suspension || !suspension->isATV) return;
    // Counted down before the crash test, so a timer set in this frame keeps its full length: with
    // 90 the rider is back at the 90th Update after the crash.
    if (timer > 0.0f) timer -= 1.0f;
    const float speed = SquaredSpeed();
    // The difference is between squares, so the same loss weighs more at higher speed. With 324,
    // going from 20 to 5 m/s gives 400 - 25 = 375 and throws the rider, while 20 to 10 gives 300
    // and does not. Another such loss during the rest starts the timer again.
    if (oldVelocity - speed > crashThreshold) {
        // The animator goes off before the bodies are freed, as it would otherwise keep posing the
        // parts that physics is to move.
        if (engine::Animator* figure = animator.Get()) figure->SetEnabled(false);
        DisableRagdoll(true);
        crashed = true;
        timer = RestTime;
    }
    oldVelocity = speed;
    if (timer == 0.0f && crashed) {
        DisableRagdoll(false);
        // The bodies are kinematic again by now, so physics no longer moves the parts while they
        // are put back, and the animator starts from the recorded pose.
        RestorePose();
        if (engine::Animator* figure = animator.Get()) {
            figure->SetEnabled(true);
            figure->Rebind();
        }
        crashed = false;
    }
}

void DriverAnimation::RestorePose() {
    if (engine::Transform* figure = driver.Get()) {
        figure->SetLocalPosition(driverPosition);
        figure->SetLocalRotation(driverRotation);
    }
    for (const PartPose& pose : partPoses_) {
        if (engine::Transform* part = pose.part.Get()) {
            part->SetLocalPosition(pose.position);
            part->SetLocalRotation(pose.rotation);
        }
    }
}

void DriverAnimation::OnAnimatorIK(engine::Animator& figure) {
    if (!ikActive) {
        figure.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        figure.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    // Every goal pinned fully (the weights the setters would keep within 0 and 1).
    engine::IKGoals& goals = figure.ikGoals;
    for (engine::IKGoal* g : {&goals.rightHand, &goals.leftHand, &goals.rightFoot, &goals.leftFoot})
        g->positionWeight = g->rotationWeight = 1.0f;
    // Hands and feet stand next to each other because only the last turn is kept; mixing the pairs
    // would give the same goals with more work.
    const std::pair<const engine::Ref<engine::Transform>*, engine::IKGoal*> points[] = {
        {&IKPoints.leftHand, &goals.leftHand},
        {&IKPoints.rightHand, &goals.rightHand},
        {&IKPoints.rightFoot, &goals.rightFoot},
        {&IKPoints.leftFoot, &goals.leftFoot},
    };
    // Each point's place and turn from its parent's pose, as position() and rotation() give them
    // (the turn normalized once more, as SetIKRotation does): the points' own poses are left to
    // be made when something asks for more of them. The grips and the pedals come in pairs on
    // one holder with one local turn, so the turn made for the first serves the second.
    const engine::Transform* turnHolder = nullptr;
    engine::Quaternion turnLocal, turn;
    for (const auto& [point, goal] : points) {
        const engine::Transform* t = point->Get();
        if (!t) continue;
        const engine::Transform* holder = t->parent();
        const engine::Quaternion local = t->localRotation();
        if (!holder) {
            goal->position = t->localPosition();
            goal->rotation = local.normalized();
            continue;
        }
        goal->position = holder->TransformPoint(t->localPosition());
        // The holder is never null here, so the first point always computes its turn and the unset
        // turnLocal is not relied on. The comparison is by bytes: equal turns written differently,
        // such as 0 and -0, only cost one more computation.
        if (holder != turnHolder || std::memcmp(&local, &turnLocal, sizeof local) != 0) {
            turn = (holder->rotation() * local).normalized().normalized();
            turnHolder = holder;
            turnLocal = local;
        }
        goal->rotation = turn;
    }
}
