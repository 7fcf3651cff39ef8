#pragma once
// The driver figure of a vehicle that shows one. Each IK pass of the figure's animator pins its
// hands and feet to the grips and pedals (ikActive). On an ATV, where the rider sits in the
// open, a violent loss of speed in one frame throws the rider off as a ragdoll; after RestTime
// frames the rider is back in the pose captured when the figure was made, its ragdoll parts
// below the root as well. A vehicle without a
// suspension counts as no ATV, a figure without an animator gets no IK.

#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

class Suspension;

class DriverAnimation : public engine::Behaviour {
public:
    // The grips and pedals; each optional.
    struct IKPointsClass {
        engine::Ref<engine::Transform> leftHand, rightHand, leftFoot, rightFoot;
    };

    engine::Ref<engine::VehicleController> vc;
    // The figure's root: its animator, and the ragdoll's bodies and colliders below it.
    engine::Ref<engine::Transform> driver;
    bool ikActive = false;
    IKPointsClass IKPoints;
    float RestTime = 90.0f;  // frames the rider stays a ragdoll
    // A speed in m/s in data; squared when started.
    float crashThreshold = 18.0f;

    engine::Ref<engine::Animator> animator;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<engine::Rigidbody> vehicleRigidbody;
    engine::Vector3 driverPosition;
    engine::Quaternion driverRotation;
    float timer = 0.0f;        // frames left in the ragdoll
    float oldVelocity = 0.0f;  // the squared speed of the previous frame
    bool crashed = false;

    // Physical bodies and enabled colliders under the figure when active; kinematic bodies and
    // disabled colliders otherwise.
    void DisableRagdoll(bool active);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnAnimatorIK(engine::Animator& figure);
    float SquaredSpeed() const;
    void RestorePose();

    // The local pose of each ragdoll part below the root, as the figure was made.
    struct PartPose {
        engine::Ref<engine::Transform> part;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    std::vector<PartPose> partPoses_;
};
