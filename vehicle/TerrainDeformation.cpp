#include "vehicle/TerrainDeformation.h"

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
    // A wheel on the ground met it in the physics step already: the ray from its visual meets
    // the ground where that contact's plane crosses it. Only wheels in the air cast a ray, all
    // in one batch: what they meet names the mud below, deformable or not.
    engine::RaycastHit hits[engine::Physics::MaxBatchedRays];
    bool found[engine::Physics::MaxBatchedRays] = {};
    engine::RaycastQuery rays[engine::Physics::MaxBatchedRays];
    int slots[engine::Physics::MaxBatchedRays];
    int count = 0, casts = 0;
    for (const auto& ref : vc->wheels) {
        engine::WheelController* wheel = ref.Get();
        engine::Transform* visual = wheel ? wheel->visual.Get() : nullptr;
        if (!visual || count == engine::Physics::MaxBatchedRays) continue;
        const engine::Vector3 origin = visual->position();
        const int i = count++;
        if (wheel->isGrounded()) {
            const engine::RaycastHit& contact = wheel->groundHit();
            const float across = engine::Vector3::Dot(direction, contact.normal);
            const float along =
                across < -1e-4f
                    ? engine::Vector3::Dot(contact.point - origin, contact.normal) / across
                    : -1.0f;
            if (along >= 0.0f && along <= kRayLength) {
                hits[i] = contact;
                hits[i].point = origin + direction * along;
                hits[i].distance = along;
                found[i] = true;
                continue;
            }
        }
        slots[casts] = i;
        rays[casts++] = {origin, direction, kRayLength};
    }
    if (casts) {
        engine::RaycastHit cast[engine::Physics::MaxBatchedRays];
        bool met[engine::Physics::MaxBatchedRays];
        // The vehicle's own colliders are passed through: they are never the ground.
        engine::Physics::RaycastMany(rays, casts, cast, met, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::UseGlobal, vc->rigidbody());
        for (int c = 0; c < casts; ++c) {
            hits[slots[c]] = cast[c];
            found[slots[c]] = met[c];
        }
    }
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
