#include "vehicle/Rigging.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"

using engine::Transform;
using engine::Vector3;
using engine::WheelController;

namespace {
constexpr float kRadToDeg = 57.29578f;
const Vector3 kDown{0.0f, -1.0f, 0.0f};

void SetLength(Transform* piece, float size) {
    Vector3 s = piece->localScale();
    piece->SetLocalScale({s.x, s.y, size});
}
}  // namespace

void Rigging::Update(engine::VehicleController* vc) {
    if (!started) {
        DisableMesh();
        started = true;
    }
    if (!enabled || !vc) return;
    Transform* frame = vc->transform();

    // Bones beyond the controller's axles or wheels have nothing to follow.
    const size_t axleCount = std::min(axleBones.size(), vc->axles.size());
    for (size_t i = 0; i < axleCount; ++i) {
        Transform* bone = axleBones[i].Get();
        if (!bone) continue;
        WheelController* left = vc->axles[i].leftWheel.Get();
        WheelController* right = vc->axles[i].rightWheel.Get();
        if (!left || !right) continue;
        const Vector3 l = left->hubPoint();
        const Vector3 r = right->hubPoint();
        bone->SetPosition((l + r) * 0.5f);
        // Aimed at the left hub and turned a quarter, its right axis runs to the right wheel.
        bone->LookAt(l, frame->up());
        bone->Rotate({0.0f, 90.0f, 0.0f});
        if (i == 0)
            FrontRig();
        else if (i == 1)
            RearRig();
        const Vector3 vehicleRight = frame->right();
        const Vector3 boneRight = bone->right();
        const float a =
            std::atan2(Vector3::Dot(frame->forward(), Vector3::Cross(vehicleRight, boneRight)),
                       Vector3::Dot(vehicleRight, boneRight)) *
            kRadToDeg;
        left->camber = a;
        right->camber = -a;
    }

    FrontRig();
    RearRig();
    const size_t wheelCount = std::min(wheelBones.size(), vc->wheels.size());
    for (size_t i = 0; i < wheelCount; ++i) {
        Transform* bone = wheelBones[i].Get();
        WheelController* wheel = vc->wheels[i].Get();
        if (bone && wheel) bone->SetPosition(wheel->hubPoint());
    }
}

Rigging::Corner Rigging::At(SpringCorner& c, float& size) {
    return {c.spring,
            c.springArm,
            c.hydro,
            c.springDistance,
            c.hydroDistance,
            c.springDistanceBottom,
            c.hydroDistanceBottom,
            size};
}

void Rigging::FrontRig() {
    SideRig(At(corners.FL, sizeFL), At(corners.FR, sizeFR));
}

void Rigging::RearRig() {
    SideRig(At(corners.RL, sizeRL), At(corners.RR, sizeRR));
}

void Rigging::SideRig(Corner left, Corner right) {
    Corner* corners[] = {&left, &right};
    for (Corner* c : corners) {
        if (!c->bottom) continue;
        if (c->spring) c->spring->SetPosition(c->bottom->position());
        if (c->arm) c->arm->SetPosition(c->bottom->position());
    }
    for (Corner* c : corners)
        if (c->hydroBottom && c->hydro) c->hydro->SetPosition(c->hydroBottom->position());
    for (Corner* c : corners)
        if (c->top && c->spring)
            c->size = 2.0f * Vector3::Distance(c->spring->position(), c->top->position());
    for (Corner* c : corners) {
        if (!c->spring) continue;
        SetLength(c->spring.Get(), c->size);
        if (c->top) c->spring->LookAt(c->top->position(), kDown);
    }
    for (Corner* c : corners) {
        if (!c->arm) continue;
        SetLength(c->arm.Get(), c->size);
        if (c->top) c->arm->LookAt(c->top->position(), kDown);
    }
    // A hydraulic takes its corner's spring length, aimed at its own top marker.
    for (Corner* c : corners) {
        if (!c->hydro) continue;
        SetLength(c->hydro.Get(), c->size);
        if (c->hydroTop) c->hydro->LookAt(c->hydroTop->position(), kDown);
    }
}

void Rigging::DisableMesh() {
    for (const auto corner : SpringCorners::kCorners) {
        const SpringCorner& c = corners.*corner;
        for (const engine::Ref<Transform>* marker :
             {&c.springDistance, &c.hydroDistance, &c.springDistanceBottom,
              &c.hydroDistanceBottom}) {
            if (!*marker) continue;
            if (auto* mesh = (*marker)->gameObject()->GetComponent<engine::MeshRenderer>())
                mesh->SetEnabled(false);
        }
    }
}

ENGINE_REFLECT(Rigging, engine::VehicleRig) {
    t.Field("enabled", &Rigging::enabled);
    t.Field("axleBones", &Rigging::axleBones);
    t.Field("wheelBones", &Rigging::wheelBones);
    SpringCorners::ForEachPiece({{"spring", &SpringCorner::spring},
                                 {"springArm", &SpringCorner::springArm},
                                 {"hydro", &SpringCorner::hydro},
                                 {"springDistance", &SpringCorner::springDistance},
                                 {"hydroDistance", &SpringCorner::hydroDistance},
                                 {"springDistanceBottom", &SpringCorner::springDistanceBottom},
                                 {"hydroDistanceBottom", &SpringCorner::hydroDistanceBottom}},
                                [&t](const std::string& name, auto corner, auto piece) {
                                    t.Field(name, &Rigging::corners, corner, piece);
                                });
    t.Field("sizeFL", &Rigging::sizeFL);
    t.Field("sizeFR", &Rigging::sizeFR);
    t.Field("sizeRL", &Rigging::sizeRL);
    t.Field("sizeRR", &Rigging::sizeRR);
}
