#pragma once
// Dents deformable ground tagged "Mud" under each wheel of its vehicle every frame, through the
// GroundDeformer on the parent of the ground that the wheel's ray meets.

#include <string>

#include "platform/deform.h"
#include "platform/engine/GameObject.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

class TerrainDeformation : public engine::Behaviour {
public:
    engine::Ref<engine::VehicleController> VehicleController;
    // Looked up again only when the wheels meet ground of another name.
    engine::Ref<engine::GroundDeformer> meshDeformer;
    engine::Vector3 direction;
    engine::RaycastHit hit;
    engine::Vector3 hitted;
    std::string lastName;

    static constexpr float kRayLength = 5.0f;

    void Start() override;
    void Update() override;
};
