#include "driving/TerrainDeformation.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(TerrainDeformation, engine::Behaviour) {
    t.Field("VehicleController", &TerrainDeformation::VehicleController);
    t.Field("meshDeformer", &TerrainDeformation::meshDeformer);
    t.Field("direction", &TerrainDeformation::direction);
    t.Field("hitted", &TerrainDeformation::hitted);
    t.Field("lastName", &TerrainDeformation::lastName);
}

void TerrainDeformation::Start() {
    VehicleController = GetComponent<engine::VehicleController>();
}

void TerrainDeformation::Update() {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    direction = -vc->transform()->up();
    const engine::Rigidbody* body = vc->rigidbody();
    for (const auto& ref : vc->wheels) {
        engine::WheelController* wheel = ref.Get();
        engine::Transform* visual = wheel ? wheel->visual.Get() : nullptr;
        if (!visual) continue;
        // The vehicle's own colliders are passed through: they are never the ground.
        if (!engine::Physics::Raycast(visual->position(), direction, hit, kRayLength,
                                      engine::Physics::AllLayers,
                                      engine::QueryTriggerInteraction::UseGlobal, body))
            continue;
        engine::GameObject* ground = hit.gameObject();
        if (!ground || ground->tag != "Mud") continue;
        if (ground->name != lastName) {
            lastName = ground->name;
            engine::Transform* parent = ground->transform()->parent();
            meshDeformer =
                parent ? parent->gameObject()->GetComponent<engine::GroundDeformer>() : nullptr;
        }
        engine::GroundDeformer* deformer = meshDeformer.Get();
        if (!deformer) continue;
        hitted = hit.point + engine::Vector3{0.0f, 0.3f, 0.0f};
        deformer->Deform(hitted, {0.0f, -0.65f, 0.0f});
    }
}
