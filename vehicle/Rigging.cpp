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
// A quarter turn about the local up axis, as Rotate({0, 90, 0}) makes it.
const engine::Quaternion kQuarterTurn = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);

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
    const bool firstPass = !skipUnseenPass || FirstPassSeen(vc);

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
        bone->SetLocalRotation(bone->localRotation() * kQuarterTurn);
        if (firstPass && i == 0)
            FrontRig();
        else if (firstPass && i == 1)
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

    // Where no piece carries what the rig reads, a piece's own length moves nothing it reads, so
    // each piece is aimed before it is stretched, from the pose its length left cached.
    FrontRig(!firstPass);
    RearRig(!firstPass);
    const size_t wheelCount = std::min(wheelBones.size(), vc->wheels.size());
    for (size_t i = 0; i < wheelCount; ++i) {
        Transform* bone = wheelBones[i].Get();
        WheelController* wheel = vc->wheels[i].Get();
        if (bone && wheel) bone->SetPosition(wheel->hubPoint());
    }
}

bool Rigging::FirstPassSeen(engine::VehicleController* vc) {
    bool same = checkedVersion_ == Transform::hierarchyVersion() && checkedController_ == vc &&
                checkedAxleBones_ == axleBones && checkedAxleWheels_.size() == 2 * vc->axles.size();
    for (size_t i = 0; same && i < vc->axles.size(); ++i)
        same = checkedAxleWheels_[2 * i] == vc->axles[i].leftWheel &&
               checkedAxleWheels_[2 * i + 1] == vc->axles[i].rightWheel;
    for (const auto corner : SpringCorners::kCorners) {
        if (!same) break;
        const SpringCorner &a = corners.*corner, &b = checkedCorners_.*corner;
        same = a.spring == b.spring && a.springArm == b.springArm && a.hydro == b.hydro &&
               a.springDistance == b.springDistance && a.hydroDistance == b.hydroDistance &&
               a.springDistanceBottom == b.springDistanceBottom &&
               a.hydroDistanceBottom == b.hydroDistanceBottom;
    }
    if (same) return firstPassSeen_;
    firstPassSeen_ = PieceCarriesWhatIsRead(vc);
    checkedVersion_ = Transform::hierarchyVersion();
    checkedController_ = vc;
    checkedCorners_ = corners;
    checkedAxleBones_ = axleBones;
    checkedAxleWheels_.clear();
    for (const engine::Axle& a : vc->axles) {
        checkedAxleWheels_.push_back(a.leftWheel);
        checkedAxleWheels_.push_back(a.rightWheel);
    }
    return firstPassSeen_;
}

bool Rigging::PieceCarriesWhatIsRead(engine::VehicleController* vc) const {
    Transform* pieces[12];
    size_t count = 0;
    for (const auto corner : SpringCorners::kCorners) {
        const SpringCorner& c = corners.*corner;
        for (const engine::Ref<Transform>* piece : {&c.spring, &c.springArm, &c.hydro})
            if (Transform* t = piece->Get()) pieces[count++] = t;
    }
    const auto carried = [&](const Transform* t) {
        for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
            if (std::find(pieces, pieces + count, p) != pieces + count) return true;
        return false;
    };
    if (count == 0) return false;
    if (carried(vc->transform())) return true;
    for (const auto corner : SpringCorners::kCorners) {
        const SpringCorner& c = corners.*corner;
        for (const engine::Ref<Transform>* t :
             {&c.spring, &c.springArm, &c.hydro, &c.springDistance, &c.hydroDistance,
              &c.springDistanceBottom, &c.hydroDistanceBottom})
            if (carried(t->Get())) return true;
    }
    const size_t axleCount = std::min(axleBones.size(), vc->axles.size());
    for (size_t i = 0; i < axleCount; ++i) {
        if (carried(axleBones[i].Get())) return true;
        for (const auto& wheel : {vc->axles[i].leftWheel, vc->axles[i].rightWheel})
            if (WheelController* w = wheel.Get(); w && carried(w->transform())) return true;
    }
    return false;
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

void Rigging::FrontRig(bool aimFirst) {
    SideRig(At(corners.FL, sizeFL), At(corners.FR, sizeFR), aimFirst);
}

void Rigging::RearRig(bool aimFirst) {
    SideRig(At(corners.RL, sizeRL), At(corners.RR, sizeRR), aimFirst);
}

void Rigging::SideRig(Corner left, Corner right, bool aimFirst) {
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
    const auto stretchAndAim = [aimFirst](Transform* piece, float size, const Transform* target) {
        if (!aimFirst) SetLength(piece, size);
        if (target) piece->LookAt(target->position(), kDown);
        if (aimFirst) SetLength(piece, size);
    };
    for (Corner* c : corners)
        if (c->spring) stretchAndAim(c->spring.Get(), c->size, c->top.Get());
    for (Corner* c : corners)
        if (c->arm) stretchAndAim(c->arm.Get(), c->size, c->top.Get());
    // A hydraulic takes its corner's spring length, aimed at its own top marker.
    for (Corner* c : corners)
        if (c->hydro) stretchAndAim(c->hydro.Get(), c->size, c->hydroTop.Get());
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
