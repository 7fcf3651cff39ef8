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
    // Without deformable ground anywhere (the garage, a world without mud) no ray can dent.
    if (!vc || engine::GroundDeformer::All().empty()) return;
    direction = -vc->transform()->up();
    // The wheels' rays are cast together: one walk of the scene for all of them, each hitting
    // what it would hit alone.
    engine::RaycastQuery rays[engine::Physics::MaxBatchedRays];
    int count = 0;
    for (const auto& ref : vc->wheels) {
        engine::WheelController* wheel = ref.Get();
        engine::Transform* visual = wheel ? wheel->visual.Get() : nullptr;
        if (!visual || count == engine::Physics::MaxBatchedRays) continue;
        rays[count++] = {visual->position(), direction, kRayLength};
    }
    engine::RaycastHit hits[engine::Physics::MaxBatchedRays];
    bool found[engine::Physics::MaxBatchedRays];
    // The vehicle's own colliders are passed through: they are never the ground.
    engine::Physics::RaycastMany(rays, count, hits, found, engine::Physics::AllLayers,
                                 engine::QueryTriggerInteraction::UseGlobal, vc->rigidbody());
    for (int i = 0; i < count; ++i) {
        if (!found[i]) continue;
        hit = hits[i];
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
