/*
 * Builds a visible second rear axle out of copies of the first one and keeps its springs stretched
 * between their markers. The first Update and the three listened events lead to the same rebuild:
 * the old copies are destroyed, then wheels, axle, top markers and springs are copied and the
 * wheel settings carried over. After that, each Update only re-aims the copied springs. The build
 * reads the sibling component's corner pieces and the vehicle controller's rig, so it needs both
 * references that Start fetches.
 */
#include "vehicle/SuspensionAdditionalAxle.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Rigging.h"
#include "vehicle/Suspension.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::WheelController;

namespace {
const Vector3 kDown{0.0f, -1.0f, 0.0f};

// Null for a slot the controller does not have, so a model with fewer wheels skips the build
// instead of indexing past the end.
WheelController* WheelAt(engine::VehicleController* vc, size_t i) {
    return i < vc->wheels.size() ? vc->wheels[i].Get() : nullptr;
}

void DestroyObject(GameObject* go) {
    if (go) engine::Destroy(go);
}

// Rigs one copied spring: on its bottom marker, stretched and aimed to its top marker.
void RigSpring(Transform* spring, Transform* bottom, Transform* top, float& size) {
    if (!spring) return;
    // The move comes first because the length and the aim below are both measured from the
    // spring's new position.
    if (bottom) spring->SetPosition(bottom->position());
    // The z scale is twice the marker distance: markers 0.3 apart give 0.6. Without a top marker
    // the spring keeps its last size and direction.
    if (top) size = 2.0f * Vector3::Distance(spring->position(), top->position());
    Vector3 s = spring->localScale();
    spring->SetLocalScale({s.x, s.y, size});
    if (top) spring->LookAt(top->position(), kDown);
}
}  // namespace

void SuspensionAdditionalAxle::OnEnable() {
    EventManager::StartListening(events::RefreshRear, this, &SuspensionAdditionalAxle::Refresh);
    EventManager::StartListening(events::MakeCarDirty, this,
                                 &SuspensionAdditionalAxle::MakeCarDirty);
    EventManager::StartListening(events::MakeCarClean, this,
                                 &SuspensionAdditionalAxle::MakeCarClean);
}

void SuspensionAdditionalAxle::OnDisable() {
    EventManager::StopListening(events::RefreshRear, this, &SuspensionAdditionalAxle::Refresh);
    EventManager::StopListening(events::MakeCarDirty, this,
                                &SuspensionAdditionalAxle::MakeCarDirty);
    EventManager::StopListening(events::MakeCarClean, this,
                                &SuspensionAdditionalAxle::MakeCarClean);
}

void SuspensionAdditionalAxle::Start() {
    VehicleController = GetComponent<engine::VehicleController>();
    Suspension = GetComponent<::Suspension>();
}

void SuspensionAdditionalAxle::Update() {
    // The first build waits for Update, by which time Start has fetched the references. An event
    // that arrives before Start finds them null and builds nothing.
    if (!initialized) {
        initialized = true;
        Rebuild();
    }
    RigRearSprings();
}

void SuspensionAdditionalAxle::Refresh() {
    Rebuild();
}
void SuspensionAdditionalAxle::MakeCarDirty() {
    Rebuild();
}
void SuspensionAdditionalAxle::MakeCarClean() {
    Rebuild();
}

void SuspensionAdditionalAxle::Rebuild() {
    DeleteEverything();
    CopyComponents();
}

// The bottom markers are not listed because they are children of the axle copy and go with it.
void SuspensionAdditionalAxle::DeleteEverything() {
    DestroyObject(wheelL.Get());
    DestroyObject(wheelR.Get());
    for (const engine::Ref<Transform>* t :
         {&axleRear, &springTopRL, &springTopRR, &springRL, &springRR})
        if (*t) DestroyObject((*t)->gameObject());
}

void SuspensionAdditionalAxle::CopyComponents() {
    engine::VehicleController* vc = VehicleController.Get();
    ::Suspension* suspension = Suspension.Get();
    if (!vc || !suspension) return;  // not started yet
    Transform* root = transform();
    if (inGame) {
        startRotation = root->rotation();
        // From here to the restore at the end there must be no early return, or the vehicle would
        // stay turned to identity.
        root->SetRotation(Quaternion::identity());
    }
    WheelController* w2 = WheelAt(vc, 2);
    WheelController* w3 = WheelAt(vc, 3);
    WheelController* w4 = WheelAt(vc, 4);
    WheelController* w5 = WheelAt(vc, 5);
    // All four wheels are needed: 2 and 3 are the sources, 4 and 5 the targets.
    if (isRearAxle && w2 && w3 && w4 && w5) {
        // Offsets are taken in the vehicle's own frame, so a turned vehicle builds the same axle.
        auto local = [root](Vector3 world) { return root->InverseTransformPoint(world); };
        // Takes over only the rear wheel's sideways position. With the extra wheel at local x
        // -0.80, z -2.1 and the rear wheel at x -0.95, the extra wheel ends at x -0.95, z -2.1.
        auto matchTrack = [&](WheelController* extra, WheelController* rear) {
            Vector3 p = local(extra->transform()->position());
            p.x = local(rear->transform()->position()).x;
            extra->transform()->SetPosition(root->TransformPoint(p));
        };
        // Must run before the wheels are copied, since each copy is placed at its extra wheel's
        // position.
        matchTrack(w4, w2);
        matchTrack(w5, w3);

        // The extra wheels show the rear wheels as they look now, dirt included.
        auto copyWheel = [root](WheelController* extra, WheelController* rear) -> GameObject* {
            Transform* visual = rear->visual.Get();
            if (!visual) return nullptr;
            GameObject* copy =
                engine::Instantiate(visual->gameObject(), extra->transform()->position(),
                                    extra->transform()->rotation(), root);
            extra->visual = copy->transform();
            return copy;
        };
        wheelL = copyWheel(w4, w2);
        wheelR = copyWheel(w5, w3);

        auto* rig = dynamic_cast<Rigging*>(vc->rig.Get());
        // Without a rear bone there is no axle copy and there are no top markers, but wheels and
        // springs are still copied.
        Transform* rearBone = rig && rig->axleBones.size() > 1 ? rig->axleBones[1].Get() : nullptr;
        if (rearBone) {
            const Vector3 boneLocal = local(rearBone->position());
            // Distance along the vehicle between the two axles. With the bone at z -1.2 and wheel
            // 4 at z -2.1 it is 0.9, so a marker at z -1.1 is copied to z -2.0.
            const float l = std::fabs(boneLocal.z - local(w4->transform()->position()).z);
            auto behind = [&](Vector3 world) {
                Vector3 p = local(world);
                p.z -= l;
                return root->TransformPoint(p);
            };
            // The Solid axle is copied whichever rear type is chosen.
            if (Transform* solid =
                    suspension->Axles(Suspension::SuspensionType::Solid).rear.Get()) {
                GameObject* copy = engine::Instantiate(
                    solid->gameObject(), behind(rearBone->position()), solid->rotation(), root);
                axleRear = copy->transform();
                // Gives the rig the copy's own bone for axle 2. It is set again on each build
                // because the previous bone was destroyed with the old copy.
                if (rig->axleBones.size() > 2)
                    rig->axleBones[2] = Helper::GetChild(axleRear.Get(), "Control_Rear");
                // Looked up inside the copy, so the lower spring ends follow the new axle as it
                // moves.
                springBottomRL = Helper::GetChild(axleRear.Get(), "SpringDistanceBottomRL");
                springBottomRR = Helper::GetChild(axleRear.Get(), "SpringDistanceBottomRR");
            }
            // Under the body the upper spring ends move with it; the root is the fallback when no
            // body was found.
            Transform* topParent = suspension->body ? suspension->body.Get() : root;
            auto copyTop = [&](Transform* top) -> Transform* {
                if (!top) return nullptr;
                return engine::Instantiate(top->gameObject(), behind(top->position()),
                                           top->rotation(), topParent)
                    ->transform();
            };
            springTopRL = copyTop(suspension->corners.RL.springDistance.Get());
            springTopRR = copyTop(suspension->corners.RR.springDistance.Get());
        }
        auto copySpring = [root](Transform* spring) -> Transform* {
            return spring ? engine::Instantiate(spring->gameObject(), root)->transform() : nullptr;
        };
        // No position is given here: RigRearSprings puts each spring on its markers every frame.
        springRL = copySpring(suspension->corners.RL.spring.Get());
        springRR = copySpring(suspension->corners.RR.spring.Get());
        // Comes after the spring copies because it also sets their scale.
        SetWCValues();
    }
    if (inGame) root->SetRotation(startRotation);
}

void SuspensionAdditionalAxle::SetWCValues() {
    engine::VehicleController* vc = VehicleController.Get();
    ::Suspension* s = Suspension.Get();
    if (!isRearAxle || !vc || !s) return;
    // Wheel 2 alone supplies the tire size for both extra wheels.
    const WheelController* rear = WheelAt(vc, 2);
    for (size_t i = 4; i < 6; ++i) {
        WheelController* w = WheelAt(vc, i);
        if (!w) continue;
        // The rear tires as tuned, which the copied visuals show.
        if (rear) {
            w->tire.radius = rear->tire.radius;
            w->tire.width = rear->tire.width;
        }
        w->spring.maxLength = s->rear.travel;
        w->damper.bumpForce = static_cast<float>(s->rear.dampingBump);
        w->damper.reboundForce = static_cast<float>(s->rear.dampingRebound);
        w->spring.maxForce = s->rear.springForce;
    }
    // Carries over the spring's thickness in x and y; the z copied here is replaced by the next
    // RigSpring call.
    if (springRL && s->corners.RL.spring)
        springRL->SetLocalScale(s->corners.RL.spring->localScale());
    if (springRR && s->corners.RR.spring)
        springRR->SetLocalScale(s->corners.RR.spring->localScale());
    // Axle 2 steers by the same coefficient as the rear steering setting.
    if (vc->axles.size() > 2) vc->axles[2].steerCoefficient = s->rearSteering;
}

void SuspensionAdditionalAxle::RigRearSprings() {
    RigSpring(springRL.Get(), springBottomRL.Get(), springTopRL.Get(), sizeRL);
    RigSpring(springRR.Get(), springBottomRR.Get(), springTopRR.Get(), sizeRR);
}

ENGINE_REFLECT(SuspensionAdditionalAxle, engine::Behaviour) {
    t.Field("isRearAxle", &SuspensionAdditionalAxle::isRearAxle);
    t.Field("inGame", &SuspensionAdditionalAxle::inGame);
}
