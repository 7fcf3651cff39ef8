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
    // in one batch: what they meet names the mud below, deformable or not. Per wheel in order:
    // its contact and how far along the ray that contact's plane lies, or the ray it casts (only
    // the casts take a hit of their own).
    struct Probe {
        const engine::RaycastHit* contact;
        float along;
        int cast;
    };
    Probe probes[engine::Physics::MaxBatchedRays];
    engine::Vector3 origins[engine::Physics::MaxBatchedRays];
    int count = 0, casts = 0;
    for (const auto& ref : vc->wheels) {
        engine::WheelController* wheel = ref.Get();
        engine::Transform* visual = wheel ? wheel->visual.Get() : nullptr;
        if (!visual || count == engine::Physics::MaxBatchedRays) continue;
        // Where visual->position() puts it, from its parent's pose: the rest of the visual's
        // own pose is made only when something draws it.
        const engine::Transform* holder = visual->parent();
        const engine::Vector3 origin =
            holder ? holder->TransformPoint(visual->localPosition()) : visual->localPosition();
        Probe& probe = probes[count];
        origins[count++] = origin;
        if (wheel->isGrounded()) {
            const engine::RaycastHit& contact = wheel->groundHit();
            const float across = engine::Vector3::Dot(direction, contact.normal);
            const float along =
                across < -1e-4f
                    ? engine::Vector3::Dot(contact.point - origin, contact.normal) / across
                    : -1.0f;
            if (along >= 0.0f && along <= kRayLength) {
                probe = {&contact, along, -1};
                continue;
            }
        }
        probe = {nullptr, 0.0f, casts++};
    }
    // Dents in wheel order, each from its contact or from its cast's hit.
    const auto dent = [&](const engine::RaycastHit* cast, const bool* met) {
        for (int i = 0; i < count; ++i) {
            const Probe& probe = probes[i];
            if (probe.cast >= 0) {
                if (!met[probe.cast]) continue;
                hit = cast[probe.cast];
            } else {
                hit = *probe.contact;
                hit.point = origins[i] + direction * probe.along;
                hit.distance = probe.along;
            }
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
    };
    if (!casts) {
        dent(nullptr, nullptr);
        return;
    }
    engine::RaycastQuery rays[engine::Physics::MaxBatchedRays];
    for (int i = 0; i < count; ++i)
        if (probes[i].cast >= 0) rays[probes[i].cast] = {origins[i], direction, kRayLength};
    engine::RaycastHit cast[engine::Physics::MaxBatchedRays];
    bool met[engine::Physics::MaxBatchedRays];
    // The vehicle's own colliders are passed through: they are never the ground.
    engine::Physics::RaycastMany(rays, casts, cast, met, engine::Physics::AllLayers,
                                 engine::QueryTriggerInteraction::UseGlobal, vc->rigidbody());
    dent(cast, met);
}
