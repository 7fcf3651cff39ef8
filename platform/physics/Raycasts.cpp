// Ray casts against the Bullet world: Physics::Raycast and the batched rays of the wheels.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/HeightFieldShape.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using detail::BodyState;
using detail::Bt;
using detail::ColliderState;
using detail::En;
using detail::ObjectOwner;

namespace {

constexpr float kMaxRayLength = 100000.0f;

// Bullet's ray against a convex shape is iterative: off by up to a millimetre or so, and on a box
// kilometres across off by centimetres or missing it. Boxes and spheres are cut exactly, boxes
// in double precision. Returns false when the exact test misses.
bool ExactHit(const ColliderState& c, const btTransform& frame, const btVector3& from,
              const btVector3& dir, float length, float& distance, btVector3& normal) {
    if (c.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin();
        btVector3 offset = from - frame.getOrigin();
        const btMatrix3x3& basis = frame.getBasis();
        double enter = -INFINITY, exit = INFINITY;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            btVector3 a = basis.getColumn(i);
            double o = double(a.x()) * offset.x() + double(a.y()) * offset.y() +
                       double(a.z()) * offset.z();
            double d = double(a.x()) * dir.x() + double(a.y()) * dir.y() + double(a.z()) * dir.z();
            if (std::fabs(d) < 1e-12) {
                if (o < -half[i] || o > half[i]) return false;
                continue;
            }
            double t0 = (-half[i] - o) / d, t1 = (half[i] - o) / d;
            float s = -1.0f;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1.0f;
            }
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
            exit = std::min(exit, t1);
        }
        if (axis < 0 || enter > exit || enter < 0.0f || enter > length) return false;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        distance = static_cast<float>(enter);
        normal = basis * n;
        return true;
    }
    if (c.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        btVector3 oc = from - frame.getOrigin();
        float r = static_cast<const btSphereShape*>(c.shape.get())->getRadius();
        float b = oc.dot(dir), q = oc.length2() - r * r;
        float disc = b * b - q;
        if (disc < 0.0f) return false;
        float t = -b - std::sqrt(disc);
        if (t < 0.0f || t > length) return false;
        distance = t;
        normal = (oc + dir * t).normalized();
        return true;
    }
    return false;
}

// What the rays of one query are told to take.
struct RayFilter {
    int layerMask = Physics::AllLayers;
    bool hitTriggers = true;
    const BodyState* ignore = nullptr;

    bool Accepts(const ColliderState* c) const {
        if (!c || !c->collider->IsAlive()) return false;
        if (c->builtTrigger && !hitTriggers) return false;
        int layer = c->collider->gameObject()->layer;
        if (layer < 0 || layer > 31) return false;
        return (layerMask & (1 << layer)) != 0;
    }

    // How a ray treats an object of the broadphase: passed by, left to Bullet, or answered here
    // (a height field's short ray, a box standing alone). The same for every ray of a query.
    enum class Take { Nothing, Bullet, Field, Box };
    Take TakeOf(const btCollisionObject& o) const {
        auto* owner = static_cast<const ObjectOwner*>(o.getUserPointer());
        if (!owner) return Take::Nothing;
        if (owner->body) return owner->body != ignore ? Take::Bullet : Take::Nothing;
        if (ignore && owner->collider->owner == ignore) return Take::Nothing;
        if (!Accepts(owner->collider)) return Take::Nothing;
        const int type = owner->collider->shape->getShapeType();
        if (type == TERRAIN_SHAPE_PROXYTYPE && PhysicsWorld::shortFieldRays) return Take::Field;
        return type == BOX_SHAPE_PROXYTYPE ? Take::Box : Take::Bullet;
    }
};

// A standing height field's map from the world into its own frame, made again when it moved.
const btTransform& FieldToLocal(ColliderState& c, const btCollisionObject& o) {
    const btTransform& frame = o.getWorldTransform();
    if (!c.fieldFramed || !(frame == c.fieldFrame)) {  // moved: Bullet's inverse again
        c.fieldFrame = frame;
        c.fieldToLocal = frame.inverse();
        c.fieldFramed = true;
    }
    return c.fieldToLocal;
}

// One ray's nearest hits: Bullet's, and those of the boxes and height fields it answers itself.
// Small, as a batch holds many of them.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const RayFilter* filter = nullptr;
    ColliderState* hitCollider = nullptr;
    btVector3 hitNormal;

    // A box standing alone is cut here exactly and kept aside, and so is a height field when
    // the ray stays within one of its cells; Bullet tests the rest.
    btVector3 from, to, dir;
    float length = 0;
    mutable float boxDistance = INFINITY;
    mutable ColliderState* box = nullptr;
    mutable ColliderState* field = nullptr;
    mutable const btCollisionObject* fieldObject = nullptr;
    mutable btScalar fieldFraction = 1;
    mutable btVector3 boxNormal;
    mutable btVector3 fieldNormal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (filter->TakeOf(o)) {
            case RayFilter::Take::Nothing:
                return false;
            case RayFilter::Take::Bullet:
                return true;
            case RayFilter::Take::Field: {
                auto& c = *static_cast<const ObjectOwner*>(o.getUserPointer())->collider;
                return !FieldHit(c, o, FieldToLocal(c, o));
            }
            case RayFilter::Take::Box:
                BoxHit(*static_cast<const ObjectOwner*>(o.getUserPointer())->collider, o);
                return false;
        }
        return false;
    }

    void BoxHit(ColliderState& c, const btCollisionObject& o) const {
        float distance = 0;
        btVector3 normal;
        if (ExactHit(c, o.getWorldTransform(), from, dir, length, distance, normal) &&
            distance < boxDistance) {
            boxDistance = distance;
            box = &c;
            boxNormal = normal;
        }
    }

    // False when Bullet must walk the field.
    bool FieldHit(ColliderState& c, const btCollisionObject& o, const btTransform& toField) const {
        btVector3 normal;
        btScalar fraction = fieldFraction;
        if (!static_cast<const detail::HeightFieldShape*>(c.shape.get())
                 ->Raycast(toField * from, toField * to, fraction, normal))
            return false;
        if (fraction < fieldFraction) {
            fieldFraction = fraction;
            field = &c;
            fieldObject = &o;
            fieldNormal = o.getWorldTransform().getBasis() * normal;
        }
        return true;
    }

    // Takes the field's hit where it is nearer than Bullet's.
    void MergeField() {
        if (!field || (hitCollider && !(fieldFraction < m_closestHitFraction))) return;
        m_closestHitFraction = fieldFraction;
        m_collisionObject = fieldObject;
        hitCollider = field;
        hitNormal = fieldNormal;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        auto* owner = static_cast<const ObjectOwner*>(r.m_collisionObject->getUserPointer());
        ColliderState* c = owner->collider;
        if (owner->body) {
            const auto& kids = owner->body->children;
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            c = child >= 0 && static_cast<size_t>(child) < kids.size() ? kids[child] : nullptr;
        }
        if (!filter->Accepts(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitCollider = c;
        hitNormal = normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// A ray set up as Physics::Raycast casts it; Bullet's own ray callback's box-test data too,
// so a walk of the broadphase of our own sees the nodes Bullet's would.
struct RayState {
    RayCallback cb;
    btVector3 inverse;
    unsigned signs[3];
    btScalar lambdaMax;

    void Prepare(Vector3 origin, Vector3 dir, float maxDistance, const RayFilter& filter) {
        cb.length = std::min(maxDistance, kMaxRayLength);
        cb.from = Bt(origin);
        cb.to = Bt(origin + dir * cb.length);
        cb.dir = Bt(dir);
        cb.filter = &filter;
    }

    void PrepareWalk() {
        btVector3 rayDir = cb.to - cb.from;
        rayDir.normalize();
        for (int a = 0; a < 3; ++a) {
            inverse[a] =
                rayDir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[a];
            signs[a] = inverse[a] < 0.0;
        }
        lambdaMax = rayDir.dot(cb.to - cb.from);
    }

    // Whether the ray, as Bullet's walk treats a leaf, goes on to test what the leaf holds.
    bool Meets(const btDbvtNode* leaf) const {
        const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (!btRayAabb2(cb.from, inverse, signs, bounds, tmin, lambdaMin, lambdaMax)) return false;
        return cb.m_closestHitFraction != btScalar(0.f);
    }

    void TestWithBullet(btCollisionObject& o) {
        const btTransform fromTrans(btMatrix3x3::getIdentity(), cb.from);
        const btTransform toTrans(btMatrix3x3::getIdentity(), cb.to);
        btCollisionWorld::rayTestSingle(fromTrans, toTrans, &o, o.getCollisionShape(),
                                        o.getWorldTransform(), cb);
    }

    bool Resolve(RaycastHit& hit) {
        cb.MergeField();
        const float length = cb.length;
        const Vector3 origin = En(cb.from), dir = En(cb.dir);
        if (cb.box && (!cb.hitCollider || cb.boxDistance <= cb.m_closestHitFraction * length)) {
            hit.distance = cb.boxDistance;
            hit.point = origin + dir * hit.distance;
            hit.normal = En(cb.boxNormal).normalized();
            hit.collider = cb.box->collider;
            return true;
        }
        if (!cb.hitCollider) return false;
        hit.distance = cb.m_closestHitFraction * length;
        btVector3 normal = cb.hitNormal;
        const ColliderState& c = *cb.hitCollider;
        const int type = c.shape ? c.shape->getShapeType() : -1;
        // Only boxes and spheres are cut exactly.
        if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
            btTransform frame;
            bool framed = false;
            if (c.object) {
                frame = c.object->getWorldTransform();
                framed = true;
            } else if (c.inCompound && c.owner) {
                const auto& kids = c.owner->children;
                auto it = std::find(kids.begin(), kids.end(), &c);
                if (it != kids.end()) {
                    frame =
                        c.owner->body->getWorldTransform() *
                        c.owner->compound->getChildTransform(static_cast<int>(it - kids.begin()));
                    framed = true;
                }
            }
            float exact = 0;
            // Only where it agrees with Bullet's nearest hit, so nothing nearer is skipped.
            if (framed && ExactHit(c, frame, cb.from, cb.dir, length, exact, normal) &&
                std::fabs(exact - hit.distance) < 0.05f)
                hit.distance = exact;
            else
                normal = cb.hitNormal;
        }
        hit.point = origin + dir * hit.distance;
        hit.normal = En(normal).normalized();
        hit.collider = cb.hitCollider->collider;
        return true;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers, const Rigidbody* ignore) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    Flush();
    const RayFilter filter{layerMask, hitTriggers, ignore ? ignore->state_ : nullptr};
    RayState ray;
    ray.Prepare(origin, dir, maxDistance, filter);
    world_->rayTest(ray.cb.from, ray.cb.to, ray.cb);
    return ray.Resolve(hit);
}

void PhysicsWorld::RaycastMany(const RaycastQuery* queries, int count, RaycastHit* hits,
                               bool* found, int layerMask, bool hitTriggers,
                               const Rigidbody* ignore) {
    count = std::clamp(count, 0, Physics::MaxBatchedRays);
    const RayFilter filter{layerMask, hitTriggers, ignore ? ignore->state_ : nullptr};
    // Only as many ray states as there are rays are made: a wheel casts three.
    alignas(RayState) unsigned char storage[sizeof(RayState) * Physics::MaxBatchedRays];
    RayState* rays = reinterpret_cast<RayState*>(storage);
    int live[Physics::MaxBatchedRays];
    int lives = 0;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < count; ++i) {
        found[i] = false;
        const Vector3 dir = queries[i].direction.normalized();
        if (dir == Vector3::zero() || !(queries[i].maxDistance > 0.0f)) continue;
        if (lives == 0) Flush();
        RayState& r = *new (&rays[lives]) RayState;
        r.Prepare(queries[i].origin, dir, queries[i].maxDistance, filter);
        r.PrepareWalk();
        lo.setMin(r.cb.from);
        lo.setMin(r.cb.to);
        hi.setMax(r.cb.from);
        hi.setMax(r.cb.to);
        live[lives++] = i;
    }
    if (lives == 0) return;
    // One walk for all the rays: a node outside the box around them (with room for rounding)
    // holds nothing any of them meets. Each ray meets the leaves in the order its own walk would
    // (depth first, second child first), so ties resolve as they do one ray at a time.
    const btVector3 room(0.05f, 0.05f, 0.05f);
    lo -= room;
    hi += room;
    // Kept, and roomy from the start: a walk allocates nothing.
    static std::vector<const btDbvtNode*> stack = [] {
        std::vector<const btDbvtNode*> v;
        v.reserve(256);
        return v;
    }();
    for (const btDbvt& set : static_cast<btDbvtBroadphase*>(broadphase_.get())->m_sets) {
        if (!set.m_root) continue;
        stack.clear();
        stack.push_back(set.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3& mins = node->volume.Mins();
            const btVector3& maxs = node->volume.Maxs();
            if (mins.x() > hi.x() || mins.y() > hi.y() || mins.z() > hi.z() || maxs.x() < lo.x() ||
                maxs.y() < lo.y() || maxs.z() < lo.z())
                continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            // What the leaf is to the rays is worked out once, when the first of them meets it.
            btCollisionObject* object = nullptr;
            RayFilter::Take take = RayFilter::Take::Nothing;
            ColliderState* collider = nullptr;
            const btTransform* toField = nullptr;
            for (int k = 0; k < lives; ++k) {
                RayState& r = rays[k];
                if (!r.Meets(node)) continue;
                if (!object) {
                    object = static_cast<btCollisionObject*>(
                        static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject);
                    take = filter.TakeOf(*object);
                    if (take == RayFilter::Take::Field || take == RayFilter::Take::Box)
                        collider =
                            static_cast<const ObjectOwner*>(object->getUserPointer())->collider;
                    if (take == RayFilter::Take::Field) toField = &FieldToLocal(*collider, *object);
                }
                // What no ray takes, the rest need not meet either.
                if (take == RayFilter::Take::Nothing) break;
                switch (take) {
                    case RayFilter::Take::Nothing:
                        break;
                    case RayFilter::Take::Bullet:
                        r.TestWithBullet(*object);
                        break;
                    case RayFilter::Take::Field:
                        if (!r.cb.FieldHit(*collider, *object, *toField)) r.TestWithBullet(*object);
                        break;
                    case RayFilter::Take::Box:
                        r.cb.BoxHit(*collider, *object);
                        break;
                }
            }
        }
    }
    for (int k = 0; k < lives; ++k) {
        found[live[k]] = rays[k].Resolve(hits[live[k]]);
        rays[k].~RayState();
    }
}

}  // namespace engine
