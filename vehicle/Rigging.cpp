#include "vehicle/Rigging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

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

// Where `t` stands, as its position() gives it, from its parent's pose: the marker's own pose is
// left to be made when something asks for more of it.
Vector3 WorldPoint(const Transform* t) {
    const Transform* p = t->parent();
    return p ? p->TransformPoint(t->localPosition()) : t->localPosition();
}

// Puts `piece` at `world` as SetPosition does; gives back where it then stands, as its
// position() would.
Vector3 Place(Transform* piece, Vector3 world) {
    const Transform* p = piece->parent();
    const Vector3 local = p ? p->InverseTransformPoint(world) : world;
    piece->SetLocalPosition(local);
    return p ? p->TransformPoint(local) : local;
}

// Turns `piece`, standing at `at`, to `target` as LookAt does.
void Aim(Transform* piece, Vector3 at, Vector3 target, Vector3 up) {
    const Vector3 d = target - at;
    if (d.sqrMagnitude() < 1e-12f) return;
    const engine::Quaternion world = engine::Quaternion::LookRotation(d, up);
    const Transform* p = piece->parent();
    // SetLocalRotation normalizes, as SetRotation does its turn from the parent.
    piece->SetLocalRotation(p ? engine::Quaternion::Inverse(p->rotation()) * world : world);
}
// The wheels' tilt: the angle from the vehicle's right axis to the bone's, about its forward one.
void SetCamber(WheelController* left, WheelController* right, Vector3 vehicleRight,
               Vector3 vehicleForward, Vector3 boneRight) {
    const float a =
        std::atan2(Vector3::Dot(vehicleForward, Vector3::Cross(vehicleRight, boneRight)),
                   Vector3::Dot(vehicleRight, boneRight)) *
        kRadToDeg;
    left->camber = a;
    right->camber = -a;
}
}  // namespace

void Rigging::Update(engine::VehicleController* vc) {
    if (!started) {
        DisableMesh();
        started = true;
    }
    if (!enabled || !vc) return;
    Transform* frame = vc->transform();
    // The check also keeps the parts read from the handles up to date.
    const bool seen = FirstPassSeen(vc);
    const bool firstPass = !skipUnseenPass || seen;

    // Bones beyond the controller's axles or wheels have nothing to follow.
    const size_t axleCount = std::min(axleBones.size(), vc->axles.size());
    // Where nothing the axle loop moves turns the vehicle or anything the loop reads, the
    // vehicle's turn is read once and each bone's from its parent's and its own.
    const bool plain = !firstPass && bonesBelowFrame_;
    const engine::Quaternion frameTurn =
        plain && axleCount > 0 ? frame->rotation() : engine::Quaternion::identity();
    const Vector3 frameUp = frameTurn * Vector3::up();
    const Vector3 frameRight = frameTurn * Vector3::right();
    const Vector3 frameForward = frameTurn * Vector3::forward();
    for (size_t i = 0; i < axleCount; ++i) {
        const AxleParts& parts = axleParts_[i];
        Transform* bone = parts.bone;
        WheelController* left = parts.left;
        WheelController* right = parts.right;
        if (!bone || !left || !right) continue;
        const Vector3 l = left->hubPoint();
        const Vector3 r = right->hubPoint();
        // Aimed at the left hub and turned a quarter, its right axis runs to the right wheel: its
        // place and its turn set once each, from where its place puts it.
        const Vector3 at = Place(bone, (l + r) * 0.5f);
        const Vector3 d = l - at;
        const Transform* p = bone->parent();
        if (plain) {
            // The bone's turn in the world as rotation() would make it once its own is set; the
            // vehicle's turn is the one read above where the bone hangs from the vehicle.
            const engine::Quaternion parentTurn = p == frame ? frameTurn
                                                  : p        ? p->rotation()
                                                             : engine::Quaternion::identity();
            engine::Quaternion turn = bone->localRotation();
            if (d.sqrMagnitude() >= 1e-12f) {
                const engine::Quaternion world = engine::Quaternion::LookRotation(d, frameUp);
                turn = (p ? engine::Quaternion::Inverse(parentTurn) * world : world).normalized();
            }
            bone->SetLocalRotation(turn * kQuarterTurn);
            const engine::Quaternion local = bone->localRotation();
            const engine::Quaternion boneTurn = p ? (parentTurn * local).normalized() : local;
            SetCamber(left, right, frameRight, frameForward, boneTurn * Vector3::right());
            continue;
        }
        engine::Quaternion turn = bone->localRotation();
        if (d.sqrMagnitude() >= 1e-12f) {
            const engine::Quaternion world = engine::Quaternion::LookRotation(d, frame->up());
            turn = (p ? engine::Quaternion::Inverse(p->rotation()) * world : world).normalized();
        }
        bone->SetLocalRotation(turn * kQuarterTurn);
        if (firstPass && i == 0)
            FrontRig();
        else if (firstPass && i == 1)
            RearRig();
        const Vector3 vehicleRight = frame->right();
        SetCamber(left, right, vehicleRight, frame->forward(), bone->right());
    }

    // Where no piece carries what the rig reads, a piece's own length moves nothing it reads, so
    // each piece is aimed before it is stretched; where no piece is also another piece or a
    // marker either, each piece's pose is made from the markers' places and set once.
    if (!firstPass && direct_) {
        SideRigDirect(parts_[0], parts_[1], sizeFL, sizeFR);
        SideRigDirect(parts_[2], parts_[3], sizeRL, sizeRR);
    } else {
        FrontRig(!firstPass);
        RearRig(!firstPass);
    }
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
    // Handles are equal when their bytes are: the 28 of the corners compared at once.
    static_assert(std::has_unique_object_representations_v<SpringCorners>);
    same = same && std::memcmp(&corners, &checkedCorners_, sizeof corners) == 0;
    if (same) return firstPassSeen_;
    firstPassSeen_ = PieceCarriesWhatIsRead(vc);
    direct_ = !PieceIsAlsoAnother();
    ResolveParts(vc);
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
    // Four corners with three movable pieces each give at most 12 entries; a further kind of piece
    // needs a larger array.
    Transform* pieces[12];
    size_t count = 0;
    for (const auto corner : SpringCorners::kCorners) {
        const SpringCorner& c = corners.*corner;
        for (const engine::Ref<Transform>* piece : {&c.spring, &c.springArm, &c.hydro})
            if (Transform* t = piece->Get()) pieces[count++] = t;
    }
    // Starts at the parent, so a piece does not count as carrying itself, only what hangs below it
    // at any depth.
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
    // Wheel bones are left out, because Update sets their positions only after the last rig pass.
    const size_t axleCount = std::min(axleBones.size(), vc->axles.size());
    for (size_t i = 0; i < axleCount; ++i) {
        if (carried(axleBones[i].Get())) return true;
        for (const auto& wheel : {vc->axles[i].leftWheel, vc->axles[i].rightWheel})
            if (WheelController* w = wheel.Get(); w && carried(w->transform())) return true;
    }
    return false;
}

bool Rigging::PieceIsAlsoAnother() const {
    const Transform* seen[7 * std::size(SpringCorners::kCorners)];
    size_t count = 0;
    for (const auto corner : SpringCorners::kCorners) {
        const SpringCorner& c = corners.*corner;
        for (const engine::Ref<Transform>* t :
             {&c.spring, &c.springArm, &c.hydro, &c.springDistance, &c.hydroDistance,
              &c.springDistanceBottom, &c.hydroDistanceBottom}) {
            const Transform* piece = t->Get();
            if (!piece) continue;
            if (std::find(seen, seen + count, piece) != seen + count) return true;
            seen[count++] = piece;
        }
    }
    return false;
}

void Rigging::ResolveParts(engine::VehicleController* vc) {
    for (size_t i = 0; i < std::size(SpringCorners::kCorners); ++i) {
        const SpringCorner& c = corners.*SpringCorners::kCorners[i];
        parts_[i] = {c.spring.Get(),
                     c.springArm.Get(),
                     c.hydro.Get(),
                     c.springDistance.Get(),
                     c.hydroDistance.Get(),
                     c.springDistanceBottom.Get(),
                     c.hydroDistanceBottom.Get()};
    }
    const Transform* frame = vc->transform();
    bonesBelowFrame_ = true;
    axleParts_.clear();
    const size_t axleCount = std::min(axleBones.size(), vc->axles.size());
    for (size_t i = 0; i < axleCount; ++i) {
        Transform* bone = axleBones[i].Get();
        axleParts_.push_back({bone, vc->axles[i].leftWheel.Get(), vc->axles[i].rightWheel.Get()});
        if (bone && frame->IsChildOf(bone)) bonesBelowFrame_ = false;
    }
}

// The result refers to the caller's corner and size, so the length measured in SideRig lands in
// sizeFL and its siblings. The initialisers must follow the member order of Corner.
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

void Rigging::SideRigDirect(const CornerParts& left, const CornerParts& right, float& leftSize,
                            float& rightSize) {
    // Each piece's place is known once it is set: no piece carries another or a marker here.
    struct Pieces : CornerParts {
        Vector3 springAt, armAt, hydroAt, topAt;
    };
    Pieces pieces[] = {{left, {}, {}, {}, {}}, {right, {}, {}, {}, {}}};
    float* sizes[] = {&leftSize, &rightSize};
    for (Pieces& c : pieces) {
        if (c.bottom) {
            const Vector3 bottom = WorldPoint(c.bottom);
            if (c.spring) c.springAt = Place(c.spring, bottom);
            if (c.arm) c.armAt = Place(c.arm, bottom);
        } else {
            if (c.spring) c.springAt = c.spring->position();
            if (c.arm) c.armAt = c.arm->position();
        }
        if (c.hydro)
            c.hydroAt =
                c.hydroBottom ? Place(c.hydro, WorldPoint(c.hydroBottom)) : c.hydro->position();
    }
    for (int i = 0; i < 2; ++i) {
        Pieces& c = pieces[i];
        if (!c.top) continue;
        c.topAt = WorldPoint(c.top);
        if (c.spring) *sizes[i] = 2.0f * Vector3::Distance(c.springAt, c.topAt);
    }
    const auto aimAndStretch = [](Transform* piece, Vector3 at, float size, const Transform* target,
                                  Vector3 targetAt) {
        if (target) Aim(piece, at, targetAt, kDown);
        SetLength(piece, size);
    };
    for (int i = 0; i < 2; ++i)
        if (const Pieces& c = pieces[i]; c.spring)
            aimAndStretch(c.spring, c.springAt, *sizes[i], c.top, c.topAt);
    for (int i = 0; i < 2; ++i)
        if (const Pieces& c = pieces[i]; c.arm)
            aimAndStretch(c.arm, c.armAt, *sizes[i], c.top, c.topAt);
    for (int i = 0; i < 2; ++i)
        if (const Pieces& c = pieces[i]; c.hydro)
            aimAndStretch(c.hydro, c.hydroAt, *sizes[i], c.hydroTop,
                          c.hydroTop ? WorldPoint(c.hydroTop) : Vector3{});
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
    // Seven pieces by four corners give 28 names, from springFL to hydroDistanceBottomRR.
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
