#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/HeightFieldShape.h"

namespace engine {

using detail::BodyState;
using detail::Bt;
using detail::ColliderKind;
using detail::ColliderState;
using detail::En;
using detail::JointState;
using detail::ObjectOwner;
using detail::ShapeKey;

namespace {

constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr float kMinMass = 0.001f;

// A hash of the transforms from `t` up to (not including) `stop` and their pose versions: it
// changes when any of them is moved, scaled or reparented.
uint64_t ChainStamp(const Transform* t, const Transform* stop) {
    // With t equal to stop the loop does not run and the bare seed comes back. That is the stamp
    // of a collider on its body's own transform, so moving the body does not disturb the compound
    // child.
    uint64_t h = 1469598103934665603ull;
    for (; t && t != stop; t = t->parent()) {
        // The address makes a reparent visible even when the versions match; the version makes a
        // move visible while the chain stays the same.
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->poseVersion()) * 1099511628211ull;
    }
    return h;
}

// Bullet's world, but a static object's bounds are placed only when the object is added or moved
// (Sync and SyncPoses do that at once), not again in every step as Bullet does for whatever does
// not sleep: the static triggers never sleep, so they would be placed again each step. The objects
// that are not static are kept in a list of their own, in the world's order, made again when an
// object joins or leaves the world or a body's mass or kinematic state changes (what makes a body
// static to Bullet), so a step does not read every static object only to pass it by.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        if (moversStale_) {
            movers_.clear();
            for (int i = 0; i < m_collisionObjects.size(); ++i)
                if (!m_collisionObjects[i]->isStaticObject())
                    movers_.push_back(m_collisionObjects[i]);
            moversStale_ = false;
        }
        for (btCollisionObject* o : movers_)
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        moversStale_ = true;
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        moversStale_ = true;
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void addRigidBody(btRigidBody* body) override {
        moversStale_ = true;
        btDiscreteDynamicsWorld::addRigidBody(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        moversStale_ = true;
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override {
        moversStale_ = true;
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    // A body's collision flags changed (its mass set, or made kinematic or dynamic).
    void FlagsChanged() { moversStale_ = true; }

private:
    std::vector<btCollisionObject*> movers_;
    bool moversStale_ = true;
};

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Maps drag onto Bullet's damping, which runs from 0 to 1: drag 0 gives 0, 1 gives 0.5 and 3 gives
// 0.75. Negative drag counts as 0.
float LinearDamping(float drag) {
    drag = std::max(0.0f, drag);
    return drag / (1.0f + drag);
}

// The body a Bullet object stands for, if any: the body itself, or the body a trigger moves with.
const BodyState* BodyOf(const btCollisionObject* o) {
    auto* owner = static_cast<const ObjectOwner*>(o->getUserPointer());
    if (!owner) return nullptr;
    // Add(Rigidbody*) fills only the body field and Add(Collider*) only the collider field, so
    // this order tells the two apart. A static collider has no owner and gives null.
    if (owner->body) return owner->body;
    return owner->collider ? owner->collider->owner : nullptr;
}

// Keeps a body's own colliders (its compound and the triggers that move with it) from pairing.
struct SameBodyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An overlap filter callback replaces Bullet's own group and mask test, so the test is
        // repeated here. Without it the mask 0 given to shapeless bodies would have no effect.
        bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        if (!collides) return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Kinematic against static only matters for triggers.
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() &&
            o0->hasContactResponse() && o1->hasContactResponse())
            return false;
        const BodyState* a = BodyOf(o0);
        const BodyState* b = BodyOf(o1);
        // Null on both sides means two colliders without a body, not a shared one, hence the test
        // of a before the comparison.
        return !(a && a == b);
    }
};
SameBodyFilter sameBodyFilter;

// Bullet's height field, whose ray accelerator's chunk bounds take heights changed in place.
Mesh* MeshOf(const MeshCollider& mc) {
    // The collider's own mesh wins over the one on a MeshFilter beside it. With neither, the null
    // makes BuildMesh return no shape.
    if (mc.sharedMesh) return mc.sharedMesh.get();
    if (auto* mf = mc.GetComponent<MeshFilter>()) return mf->sharedMesh.get();
    return nullptr;
}

}  // namespace

// ---------------- set-up ----------------

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may leave it while the engine's own statics go away.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&sameBodyFilter);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             config_.get());
    world_->setGravity(Bt(gravity));
}

// The initialiser registers the hooks while the program's statics are set up. The hooks call Get()
// only when they run, so registering does not itself create the world.
static const bool physicsHooksRegistered = [] {
    Engine::AddFixedStepHook([] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); });
    Engine::AddResetHook([] { PhysicsWorld::Get().Reset(); });
    return true;
}();

void PhysicsWorld::Reset() {
    // Scenes are gone by now, and with them every component; drop whatever is left.
    for (auto& j : joints_)
        if (j->constraint) world_->removeConstraint(j->constraint.get());
    for (auto& c : colliders_)
        if (c->object) world_->removeCollisionObject(c->object.get());
    for (auto& b : bodies_)
        if (b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& j : joints_) j->joint->state_ = nullptr;
    for (auto& c : colliders_) c->collider->state_ = nullptr;
    for (auto& b : bodies_) b->rb->state_ = nullptr;
    joints_.clear();
    colliders_.clear();
    standalone_.clear();
    standaloneStale_ = true;
    bodies_.clear();
    bodyByTransform_.clear();
    pairs_.clear();
    gravity = {0.0f, -9.81f, 0.0f};
    world_->setGravity(Bt(gravity));
    queriesHitTriggers = true;
    structureDirty_ = false;
}

// ---------------- registration ----------------

static ColliderKind KindOf(const Collider* c);

// Creates the Bullet body with an empty compound and puts it in the world at once. Colliders join
// the compound in the next Sync, where structureDirty_ makes each of them look for its body again.
// A second Add for the same component does nothing.
void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->state_) return;
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.rb = rb;
    b.objectOwner.body = &b;
    b.compound = std::make_unique<btCompoundShape>();
    b.centerOfMass = rb->centerOfMass;
    // The null motion state means Bullet neither reads nor writes the transform by itself:
    // SyncPoses pushes poses in and WriteBack takes them out. ApplySettings replaces the mass
    // given here before the body joins the world.
    btRigidBody::btRigidBodyConstructionInfo info(kMinMass, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.objectOwner);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    b.body->setWorldTransform(BodyFrame(b));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Stamping the pose just set keeps the next SyncPoses from treating the new body as moved.
    b.stamp = ChainStamp(rb->transform(), nullptr);
    for (const Transform* t = rb->transform()->parent(); t; t = t->parent()) ++b.depth;
    rb->state_ = &b;
    bodyByTransform_[rb->transform()] = &b;
    ApplySettings(b);
    AddBodyToWorld(b);
    bodies_.push_back(std::move(state));
    // Parents come before children, and equal depths keep their order of arrival. WriteBack relies
    // on this: writing a parent's transform moves the child's, so the child's own pose has to be
    // written afterwards.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const auto& x, const auto& y) { return x->depth < y->depth; });
    structureDirty_ = true;
}

// Joints go first because their constraints refer to the Bullet body. Colliders then forget this
// owner, since the pointer would dangle once the record is erased. The compound needs no rebuild,
// as it is freed with the record.
void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyState* b = rb->state_;
    if (!b) return;
    DropJoints(b);
    for (auto& c : colliders_)
        if (c->owner == b) {
            if (c->object) RemoveStandalone(*c);
            c->inCompound = false;
            c->owner = nullptr;
            c->stamp = 0;
        }
    // Has to happen before erase_if frees the record, which owns both the btRigidBody and its
    // compound.
    RemoveBodyFromWorld(*b);
    bodyByTransform_.erase(rb->transform());
    rb->state_ = nullptr;
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
    structureDirty_ = true;
}

// Only records the collider. Its key is not built yet, so the next Sync makes the shape, finds the
// owning body and places it; until then it is in neither a compound nor the world.
void PhysicsWorld::Add(Collider* c) {
    if (c->state_) return;
    auto state = std::make_unique<ColliderState>();
    state->collider = c;
    state->handle = c;
    state->objectOwner.collider = state.get();
    // Found by dynamic_cast once and kept, so that MakeKey and RebuildShape can use static_cast on
    // the collider.
    state->kind = KindOf(c);
    c->state_ = state.get();
    colliders_.push_back(std::move(state));
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
    ColliderState* s = c->state_;
    if (!s) return;
    if (s->object) RemoveStandalone(*s);
    BodyState* owner = s->inCompound ? s->owner : nullptr;
    s->inCompound = false;
    s->owner = nullptr;
    // The owner's compound still points at this shape: rebuild it without it now.
    if (owner) RebuildCompound(*owner);
    uint64_t id = c->GetInstanceID();
    std::erase_if(pairs_, [id](const TriggerPair& p) { return p.ida == id || p.idb == id; });
    c->state_ = nullptr;
    std::erase_if(colliders_, [s](const auto& p) { return p.get() == s; });
    standaloneStale_ = true;
}

// The constraint is not built here: BuildJoints tries at each Sync until the joint's own body, and
// the connected one if it was set, are registered.
void PhysicsWorld::Add(Joint* j) {
    if (j->state_) return;
    auto state = std::make_unique<JointState>();
    state->joint = j;
    j->state_ = state.get();
    joints_.push_back(std::move(state));
}

void PhysicsWorld::Remove(Joint* j) {
    JointState* s = j->state_;
    if (!s) return;
    if (s->constraint) world_->removeConstraint(s->constraint.get());
    j->state_ = nullptr;
    std::erase_if(joints_, [s](const auto& p) { return p.get() == s; });
}

// ---------------- frames ----------------

btTransform PhysicsWorld::BodyFrame(const BodyState& b) const {
    // Bullet's body origin is the centre of mass, not the transform's position. An unrotated
    // transform at (0, 1, 0) with a centre of mass of (0, -0.5, 0) gives a body at (0, 0.5, 0).
    // WriteBack subtracts the same rotated offset, so the two must stay inverses.
    Transform* t = b.rb->transform();
    Quaternion r = t->rotation();
    return btTransform(Bt(r), Bt(t->position() + r * b.centerOfMass));
}

// Uses the centre held in the key, so the key must be current. The centre is scaled, then rotated:
// (0, 1, 0) on an unrotated object of scale 2 sits 2 above its position. A terrain uses
// heightOffset instead, which BuildTerrain fills.
btTransform PhysicsWorld::ColliderFrame(const ColliderState& c) const {
    Transform* t = c.collider->transform();
    Quaternion r = t->rotation();
    Vector3 offset = Vector3::Scale(c.key.center, t->lossyScale());
    if (c.kind == ColliderKind::Terrain) offset = c.heightOffset;
    return btTransform(Bt(r), Bt(t->position() + r * offset));
}

// ---------------- bodies ----------------

void PhysicsWorld::AddBodyToWorld(BodyState& b) {
    // The mask is settled at the moment of joining, so a body whose compound gains its first shape
    // or loses its last has to leave and come back, as RebuildCompound makes it do.
    if (b.inWorld) return;
    // A body without a shape touches nothing and no ray hits it: it pairs with nothing, so that
    // the broadphase does not pair it with every body around it.
    const int mask = b.compound->getNumChildShapes() > 0 ? btBroadphaseProxy::AllFilter : 0;
    world_->addRigidBody(b.body.get(), kBodyGroup, mask);
    if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Setting the mass makes a massless body static to Bullet, and a body with mass not.
static void UpdateMass(BodyState& b, btDiscreteDynamicsWorld& world) {
    static_cast<DynamicsWorld&>(world).FlagsChanged();
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(b.mass * 0.1f, b.mass * 0.1f, b.mass * 0.1f);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        body.setMassProps(b.mass, inertia);
    }
    body.updateInertiaTensor();
    body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
}

void PhysicsWorld::ApplySettings(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = std::max(kMinMass, rb.mass);
    bool massChanged = mass != b.mass;
    if (rb.isKinematic != b.kinematic || b.mass < 0) {
        bool readd = b.inWorld;
        RemoveBodyFromWorld(b);
        b.kinematic = rb.isKinematic;
        if (b.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        // Bullet takes a massless body for a static one: set the mass before it rejoins (which
        // also tells the world the body's flags changed).
        b.mass = mass;
        UpdateMass(b, *world_);
        massChanged = false;
        if (readd) AddBodyToWorld(b);
    }
    if (rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        if (b.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
        massChanged = true;
    }
    if (massChanged) {
        b.mass = mass;
        UpdateMass(b, *world_);
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(Bt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(LinearDamping(b.drag), LinearDamping(b.angularDrag));
    }
    if (!(rb.centerOfMass == b.centerOfMass)) {
        // The object stays where it is; the body's frame moves under it.
        b.centerOfMass = rb.centerOfMass;
        body.setWorldTransform(BodyFrame(b));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        b.compoundDirty = true;
    }
}

void PhysicsWorld::RebuildCompound(BodyState& b) {
    auto compound = std::make_unique<btCompoundShape>();
    btTransform inverseBody = BodyFrame(b).inverse();
    b.children.clear();
    for (auto& c : colliders_) {
        if (c->owner != &b || !c->inCompound || !c->shape) continue;
        compound->addChildShape(inverseBody * ColliderFrame(*c), c->shape.get());
        c->stamp = ChainStamp(c->collider->transform(), b.rb->transform());
        b.children.push_back(c.get());
    }
    bool readd = b.inWorld;
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    UpdateMass(b, *world_);
    if (b.compound->getNumChildShapes() > 0) {
        // Continuous collision, with Bullet's own settings per body: a body that moves further
        // than most of its smallest half extent in a step is swept with a sphere about its
        // centre of mass. The sphere stays inside the body's bounds as seen from the centre of
        // mass: reaching out of its underside, it would start inside the ground it stands on.
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
        float inside = std::min({-lo.x(), -lo.y(), -lo.z(), hi.x(), hi.y(), hi.z()});
        b.body->setCcdMotionThreshold(smallest * 0.9f);
        b.body->setCcdSweptSphereRadius(std::max(0.01f, inside * 0.8f));
    } else {
        b.body->setCcdMotionThreshold(0.0f);
    }
    if (readd) AddBodyToWorld(b);
    b.compoundDirty = false;
}

// ---------------- colliders ----------------

static ColliderKind KindOf(const Collider* c) {
    if (dynamic_cast<const BoxCollider*>(c)) return ColliderKind::Box;
    if (dynamic_cast<const SphereCollider*>(c)) return ColliderKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(c)) return ColliderKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(c)) return ColliderKind::Mesh;
    if (dynamic_cast<const TerrainCollider*>(c)) return ColliderKind::Terrain;
    // RebuildShape makes no shape for this kind, so such a collider is registered but never
    // placed.
    return ColliderKind::None;
}

// `moved`: the collider's transforms changed since the last key, so its scale may have too.
static ShapeKey MakeKey(const ColliderState& s, bool onBody, bool moved) {
    // Gathers what the shape depends on; Sync rebuilds the shape when the result differs from the
    // stored key. Mesh and terrain data enter by address, not by content: heights edited in place
    // reach the shape through RefreshHeights.
    const Collider* c = s.collider;
    ShapeKey k;
    k.built = true;
    k.kind = s.kind;
    k.scale = moved ? Abs(c->transform()->lossyScale()) : s.key.scale;
    switch (s.kind) {
        case ColliderKind::Box: {
            auto* box = static_cast<const BoxCollider*>(c);
            k.center = box->center;
            k.size = box->size;
            break;
        }
        case ColliderKind::Sphere: {
            auto* sphere = static_cast<const SphereCollider*>(c);
            k.center = sphere->center;
            k.radius = sphere->radius;
            break;
        }
        case ColliderKind::Capsule: {
            auto* capsule = static_cast<const CapsuleCollider*>(c);
            k.center = capsule->center;
            k.radius = capsule->radius;
            k.height = capsule->height;
            k.direction = capsule->direction;
            break;
        }
        case ColliderKind::Mesh: {
            auto* mesh = static_cast<const MeshCollider*>(c);
            k.data = MeshOf(*mesh);
            // A solid mesh on a body becomes a hull even if not marked convex, since Bullet's
            // triangle mesh shape is meant for things that do not move. A trigger on a body comes
            // here with onBody false and can keep its triangles.
            k.convex = mesh->convex || onBody;
            break;
        }
        case ColliderKind::Terrain: {
            auto* terrain = static_cast<const TerrainCollider*>(c);
            k.data = terrain->terrainData.get();
            k.scale = Vector3::one();  // a terrain takes its size from its data
            k.deformable = terrain->deformable;
            break;
        }
        default:
            break;
    }
    return k;
}

// Whether MakeKey would give the key the collider's shape was built with, without making a key.
// A built key was made by MakeKey for the collider's own kind, so what that kind does not set is
// at its defaults in it too.
static bool KeyHolds(const ColliderState& s, bool onBody, bool moved) {
    const ShapeKey& k = s.key;
    if (!k.built || k.kind != s.kind) return false;
    const Collider* c = s.collider;
    if (s.kind != ColliderKind::Terrain &&
        !((moved ? Abs(c->transform()->lossyScale()) : k.scale) == k.scale))
        return false;
    switch (s.kind) {
        case ColliderKind::Box: {
            auto* box = static_cast<const BoxCollider*>(c);
            return box->center == k.center && box->size == k.size;
        }
        case ColliderKind::Sphere: {
            auto* sphere = static_cast<const SphereCollider*>(c);
            return sphere->center == k.center && sphere->radius == k.radius;
        }
        case ColliderKind::Capsule: {
            auto* capsule = static_cast<const CapsuleCollider*>(c);
            return capsule->center == k.center && capsule->radius == k.radius &&
                   capsule->height == k.height && capsule->direction == k.direction;
        }
        case ColliderKind::Mesh: {
            auto* mesh = static_cast<const MeshCollider*>(c);
            return MeshOf(*mesh) == k.data && (mesh->convex || onBody) == k.convex;
        }
        case ColliderKind::Terrain: {
            auto* terrain = static_cast<const TerrainCollider*>(c);
            return Vector3::one() == k.scale && terrain->terrainData.get() == k.data &&
                   terrain->deformable == k.deformable;
        }
        default:
            return true;
    }
}

// Bakes the world scale into the points, so the Bullet shape carries none. A convex key gives a
// hull of the vertices and ignores the triangles. Otherwise the triangles go into s.triangles,
// which the returned shape refers to, so they have to live as long as it does.
static std::unique_ptr<btCollisionShape> BuildMesh(ColliderState& s, const MeshCollider& mc) {
    const Mesh* mesh = MeshOf(mc);
    if (!mesh) return nullptr;
    const Vector3 scale = mc.transform()->lossyScale();
    const auto& v = mesh->vertices;
    const auto& tri = mesh->triangles;
    auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); };
    if (s.key.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounds until recalcLocalAabb, instead of redoing them for each
        // point.
        for (const Vector3& p : v) hull->addPoint(Bt(Vector3::Scale(p, scale)), false);
        if (v.empty()) return nullptr;
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    s.triangles = std::make_unique<btTriangleMesh>();
    size_t skipped = 0;
    // The bound drops one or two left-over indices: 7 indices give two triangles, and the
    // remainder is reported below.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (!valid(tri[i]) || !valid(tri[i + 1]) || !valid(tri[i + 2])) {
            ++skipped;
            continue;
        }
        s.triangles->addTriangle(Bt(Vector3::Scale(v[tri[i]], scale)),
                                 Bt(Vector3::Scale(v[tri[i + 1]], scale)),
                                 Bt(Vector3::Scale(v[tri[i + 2]], scale)));
    }
    if (skipped > 0 || tri.size() % 3 != 0)
        Debug::LogError("MeshCollider " + mc.gameObject()->Path() + ": mesh \"" + mesh->name +
                        "\" has triangles outside its vertices; they are left out");
    if (s.triangles->getNumTriangles() == 0) {
        s.triangles.reset();
        return nullptr;
    }
    return std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
}

void PhysicsWorld::RebuildShape(ColliderState& s) {
    const Collider* c = s.collider;
    const ShapeKey& k = s.key;
    std::unique_ptr<btCollisionShape> shape;
    switch (k.kind) {
        case ColliderKind::Box: {
            Vector3 half = Vector3::Scale(Abs(k.size), k.scale) * 0.5f;
            half = Vector3::Max(half, {0.001f, 0.001f, 0.001f});
            auto box = std::make_unique<btBoxShape>(Bt(half));
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case ColliderKind::Sphere: {
            float r = std::fabs(k.radius) * std::max({k.scale.x, k.scale.y, k.scale.z});
            shape = std::make_unique<btSphereShape>(std::max(0.001f, r));
            break;
        }
        case ColliderKind::Capsule: {
            int d = std::clamp(k.direction, 0, 2);
            float across = 0.0f;
            for (int i = 0; i < 3; ++i)
                if (i != d) across = std::max(across, k.scale[i]);
            float r = std::max(0.001f, std::fabs(k.radius) * across);
            float length = std::max(0.0f, std::fabs(k.height) * k.scale[d] - 2.0f * r);
            if (d == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, length);
            else if (d == 1)
                shape = std::make_unique<btCapsuleShape>(r, length);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, length);
            break;
        }
        case ColliderKind::Mesh:
            shape = BuildMesh(s, *static_cast<const MeshCollider*>(c));
            break;
        case ColliderKind::Terrain:
            shape = detail::BuildHeightField(s, *static_cast<const TerrainCollider*>(c));
            break;
        default:
            break;
    }
    s.shape = std::move(shape);
}

void PhysicsWorld::RemoveStandalone(ColliderState& c) {
    if (!c.object) return;
    standaloneStale_ = true;
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
}

void PhysicsWorld::PlaceStandalone(ColliderState& c) {
    // A trigger on a body moves with it; anything else without a body is static.
    bool follower = c.owner != nullptr;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.get());
    object->setUserPointer(&c.objectOwner);
    int flags =
        follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setWorldTransform(ColliderFrame(c));
    if (follower || c.builtTrigger)
        object->forceActivationState(DISABLE_DEACTIVATION);
    else
        object->forceActivationState(ISLAND_SLEEPING);
    if (follower)
        world_->addCollisionObject(object.get(), kBodyGroup, btBroadphaseProxy::AllFilter);
    else
        world_->addCollisionObject(object.get(), kStaticGroup, kBodyGroup);
    c.object = std::move(object);
    c.stamp = ChainStamp(c.collider->transform(), nullptr);
    standaloneStale_ = true;
}

// ---------------- sync ----------------

void PhysicsWorld::Sync() {
    for (auto& b : bodies_) ApplySettings(*b);

    for (auto& cp : colliders_) {
        ColliderState& c = *cp;
        Collider* col = c.collider;
        // Only a collider that moved (or was reparented), or a change of bodies, can change the
        // body it belongs to: the nearest one at or above it.
        const Transform* t = col->transform();
        uint64_t full = ChainStamp(t, nullptr);
        bool moved = full != c.fullStamp || !c.key.built;
        c.fullStamp = full;
        BodyState* owner = c.owner;
        // A solid child of a body whose chain up to the body is as it was stays the body's.
        uint64_t relative = 0;
        const bool relativeKnown = moved && !structureDirty_ && c.inCompound && c.owner;
        if (relativeKnown) relative = ChainStamp(t, c.owner->rb->transform());
        if ((moved || structureDirty_) && !(relativeKnown && relative == c.stamp)) {
            owner = nullptr;
            for (const Transform* a = t; a; a = a->parent()) {
                auto it = bodyByTransform_.find(a);
                if (it != bodyByTransform_.end()) {
                    owner = it->second;
                    break;
                }
            }
        }
        bool trigger = col->isTrigger;
        bool rebuild = !KeyHolds(c, owner && !trigger, moved);
        // A shape in neither a body nor the world of its own: its body was removed.
        const bool homeless = c.shape && !c.object && !c.inCompound;
        if (rebuild || owner != c.owner || trigger != c.builtTrigger || homeless) {
            RemoveStandalone(c);
            if (c.inCompound && c.owner) c.owner->compoundDirty = true;
            c.inCompound = false;
            if (rebuild) {
                // A compound that still holds the old shape is rebuilt below, before it is used.
                if (c.owner) c.owner->compoundDirty = true;
                c.key = MakeKey(c, owner && !trigger, moved);
                std::unique_ptr<btCollisionShape> old = std::move(c.shape);
                std::unique_ptr<btTriangleMesh> oldTriangles = std::move(c.triangles);
                RebuildShape(c);
                if (c.owner && old) {
                    // Drop the old shape from the compound now, so it can be freed.
                    RebuildCompound(*c.owner);
                }
            }
            c.owner = owner;
            c.builtTrigger = trigger;
            if (!c.shape) continue;
            if (owner && !trigger) {
                c.inCompound = true;
                owner->compoundDirty = true;
            } else {
                PlaceStandalone(c);
            }
            continue;
        }
        if (!c.shape || !moved) continue;
        if (c.object) {
            if (full != c.stamp) {
                c.stamp = full;
                c.object->setWorldTransform(ColliderFrame(c));
                world_->updateSingleAabb(c.object.get());
            }
        } else if (c.inCompound && !c.owner->compoundDirty) {
            uint64_t stamp = relativeKnown ? relative : ChainStamp(t, c.owner->rb->transform());
            if (stamp != c.stamp) {
                c.stamp = stamp;
                auto& kids = c.owner->children;
                auto it = std::find(kids.begin(), kids.end(), &c);
                if (it != kids.end()) {
                    int index = static_cast<int>(it - kids.begin());
                    btTransform local = BodyFrame(*c.owner).inverse() * ColliderFrame(c);
                    c.owner->compound->updateChildTransform(index, local, true);
                    if (c.owner->inWorld) world_->updateSingleAabb(c.owner->body.get());
                }
            }
        }
    }

    for (auto& b : bodies_)
        if (b->compoundDirty) RebuildCompound(*b);
    // The bodies only: the colliders standing alone were placed above, each where its chain now
    // stands.
    SyncPoses(false);
    BuildJoints();
    structureDirty_ = false;
}

void PhysicsWorld::SyncPoses(bool includeColliders) {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        uint64_t stamp = ChainStamp(b.rb->transform(), nullptr);
        if (stamp == b.stamp) continue;
        b.stamp = stamp;
        btTransform frame = BodyFrame(b);
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        if (!b.kinematic) b.body->activate(true);
        if (b.inWorld) world_->updateSingleAabb(b.body.get());
    }
    if (!includeColliders) return;
    if (standaloneStale_) {
        standalone_.clear();
        for (auto& cp : colliders_)
            if (cp->object) standalone_.push_back(cp.get());
        standaloneStale_ = false;
    }
    for (ColliderState* cp : standalone_) {
        ColliderState& c = *cp;
        uint64_t stamp = ChainStamp(c.collider->transform(), nullptr);
        if (stamp == c.stamp) continue;
        c.stamp = c.fullStamp = stamp;
        c.object->setWorldTransform(ColliderFrame(c));
        world_->updateSingleAabb(c.object.get());
    }
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        // A body that fell asleep in this step still moved in it.
        if (b.kinematic || !b.inWorld || !b.awake) continue;
        const btTransform& frame = b.body->getWorldTransform();
        Quaternion r = En(frame.getRotation()).normalized();
        Transform* t = b.rb->transform();
        // Undoes BodyFrame, from the centre of mass back to the transform's position. Restamping
        // right after marks the pose as known, so that SyncPoses does not push it back and wake
        // the body.
        t->SetPositionAndRotation(En(frame.getOrigin()) - r * b.centerOfMass, r);
        b.stamp = ChainStamp(t, nullptr);
    }
}

// Inside a step this does nothing, so ray casts from a pre-step hook see the world as it was
// synced at the start of the step.
void PhysicsWorld::Flush() {
    if (!inStep_) Sync();
}

// ---------------- joints ----------------

void PhysicsWorld::BuildJoints() {
    for (auto& jp : joints_) {
        JointState& s = *jp;
        // A joint already built is left as it is, so a later change to its anchor, axis or limits
        // is not read while the constraint exists.
        if (s.constraint) continue;
        Joint& j = *s.joint;
        auto own = bodyByTransform_.find(j.transform());
        if (own == bodyByTransform_.end()) continue;
        BodyState* a = own->second;
        BodyState* b = nullptr;
        // A connected body that was set but is gone, not registered, or the joint's own body
        // leaves the joint waiting for a later Sync. If none was set, the joint ties its body to
        // the world.
        if (j.connectedBody.WasSet()) {
            Rigidbody* other = j.connectedBody.Get();
            if (!other || !other->state_ || other->state_ == a) continue;
            b = other->state_;
        }
        Vector3 worldAnchor = j.transform()->TransformPoint(j.anchor);
        // The connected side is worked out from where the anchor is now, in the other body's local
        // space or, without one, in world space, so the two ends start together.
        if (j.autoConfigureConnectedAnchor)
            j.connectedAnchor =
                b ? b->rb->transform()->InverseTransformPoint(worldAnchor) : worldAnchor;
        Vector3 worldConnected =
            b ? b->rb->transform()->TransformPoint(j.connectedAnchor) : j.connectedAnchor;
        // Bullet takes pivots relative to the centre of mass, so the world points go through each
        // body's Bullet pose and not through its transform.
        btVector3 pivotA = a->body->getWorldTransform().inverse() * Bt(worldAnchor);
        btVector3 pivotB =
            b ? b->body->getWorldTransform().inverse() * Bt(worldConnected) : Bt(worldConnected);
        std::unique_ptr<btTypedConstraint> constraint;
        if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
            Vector3 axisWorld = j.transform()->TransformDirection(hinge->axis.normalized());
            // The transpose of a rotation is its inverse, so this turns the world axis into the
            // body's own frame.
            btVector3 axisA = a->body->getWorldTransform().getBasis().transpose() * Bt(axisWorld);
            std::unique_ptr<btHingeConstraint> h;
            if (b) {
                btVector3 axisB =
                    b->body->getWorldTransform().getBasis().transpose() * Bt(axisWorld);
                h = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, pivotB, axisA,
                                                        axisB);
            } else {
                h = std::make_unique<btHingeConstraint>(*a->body, pivotA, axisA);
            }
            if (hinge->useLimits)
                h->setLimit(hinge->minAngle * Mathf::Deg2Rad, hinge->maxAngle * Mathf::Deg2Rad);
            constraint = std::move(h);
        } else if (b) {
            constraint =
                std::make_unique<btPoint2PointConstraint>(*a->body, *b->body, pivotA, pivotB);
        } else {
            constraint = std::make_unique<btPoint2PointConstraint>(*a->body, pivotA);
        }
        // The second argument turns collisions between the linked bodies off, hence the negation.
        world_->addConstraint(constraint.get(), !j.enableCollision);
        s.constraint = std::move(constraint);
        s.a = a;
        s.b = b;
        // A sleeping body would not respond to the new constraint until something else woke it.
        a->body->activate(true);
        if (b) b->body->activate(true);
    }
}

// Frees the constraints that refer to this body but keeps the joint records, so that BuildJoints
// can build them again once the bodies they need are registered.
void PhysicsWorld::DropJoints(BodyState* body) {
    for (auto& jp : joints_) {
        JointState& s = *jp;
        if (!s.constraint || (s.a != body && s.b != body)) continue;
        world_->removeConstraint(s.constraint.get());
        s.constraint.reset();
        s.a = s.b = nullptr;
    }
}

// ---------------- stepping ----------------

void PhysicsWorld::Step(float dt) {
    Sync();
    inStep_ = true;
    for (auto& hook : preStepHooks) hook(dt);
    for (auto& b : bodies_) {
        // Taken after the hooks, so that a body they woke counts as awake, and before Bullet's
        // step, so that stepStart is where the sweep begins.
        b->awake = b->body->isActive();
        b->stepStart = b->body->getCenterOfMassPosition();
    }
    // With 0 substeps Bullet advances by dt in one go instead of dividing it by an internal clock;
    // the engine's fixed step already sets the rate.
    world_->stepSimulation(dt, 0);
    SweepFastBodies();
    inStep_ = false;
    WriteBack();
    // Kinematic bodies and colliders below moved bodies follow their transforms.
    SyncPoses(true);
    // Runs last, with inStep_ off and the transforms written back, so that handlers see finished
    // poses and their ray casts can sync.
    DispatchTriggers();
}

namespace {

// Closer than this to a surface at the step's start, the swept sphere is touching it already.
constexpr btScalar kSweepTouching = 0.001f;

// The first static or kinematic surface a body's inner sphere meets on its way, away from where
// it starts.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btRigidBody* me;
    btVector3 motion;
    btScalar touching;  // the share of the motion within kSweepTouching of the start
    SweepCallback(const btRigidBody* body, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          me(body),
          motion(to - from),
          touching(kSweepTouching / motion.length()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == me || !o->hasContactResponse() || !o->isStaticOrKinematicObject()) return false;
        if (BodyOf(o) == BodyOf(me)) return false;
        return me->checkCollideWith(o) && o->checkCollideWith(me);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // Surfaces the body moves away from, or already touches or is inside at the start (the
        // nose dipping against a rising slope), do not stop it: the contacts of the step deal
        // with those, and putting the body back where it started would hold it there for good.
        if (n.dot(motion) >= 0.0f || r.m_hitFraction <= touching) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

}  // namespace

// Bullet's own sweep (its motion threshold and swept sphere) takes only convex shapes, and
// bodies here are compounds: a body that moved further than its threshold in the step is swept
// here with its sphere the same way, and stopped where the sphere met a surface.
void PhysicsWorld::SweepFastBodies() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        const btRigidBody& body = *b.body;
        if (b.kinematic || !b.awake || !b.inWorld || body.getCcdSquareMotionThreshold() <= 0.0f)
            continue;
        btVector3 end = body.getCenterOfMassPosition();
        btVector3 motion = end - b.stepStart;
        // At speed 60 and a step of 0.02 a body moves 1.2, so with a threshold of 0.45 it is
        // swept. Lengths are compared squared.
        if (motion.length2() <= body.getCcdSquareMotionThreshold()) continue;
        btSphereShape sphere(body.getCcdSweptSphereRadius());
        btTransform from(btQuaternion::getIdentity(), b.stepStart);
        btTransform to(btQuaternion::getIdentity(), end);
        SweepCallback cb(b.body.get(), b.stepStart, end);
        world_->convexSweepTest(&sphere, from, to, cb);
        if (!cb.hasHit()) continue;
        btTransform t = b.body->getWorldTransform();
        // The step's rotation is kept and only the position goes back: a hit at fraction 0.5 of a
        // 1.2 move leaves the centre 0.6 from its start. This comes before WriteBack, so the
        // transform gets the corrected pose.
        t.setOrigin(b.stepStart + motion * cb.m_closestHitFraction);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        btVector3 n = cb.m_hitNormalWorld.normalized();
        btVector3 v = b.body->getLinearVelocity();
        float into = v.dot(n);
        // Removes only the part of the velocity that heads into the surface: (3, -10, 0) against a
        // floor with normal (0, 1, 0) becomes (3, 0, 0), and the body slides on.
        if (into < 0.0f) b.body->setLinearVelocity(v - n * into);
        world_->updateSingleAabb(b.body.get());
    }
}

// Compares the trigger pairs touching now with those of the last step, kept in pairs_, and sends
// enters first, then stays, then exits. Both lists must be sorted the same way for the set
// operations to work.
void PhysicsWorld::DispatchTriggers() {
    std::vector<TriggerPair> now;
    auto colliderAt = [](const btCollisionObject* o, int childIndex) -> ColliderState* {
        auto* owner = static_cast<const ObjectOwner*>(o->getUserPointer());
        if (!owner) return nullptr;
        // A standalone object stands for one collider. A body's contact names a compound child,
        // looked up in the list RebuildCompound keeps parallel; with a single child, an index out
        // of range can mean only that one.
        if (owner->collider) return owner->collider;
        const auto& kids = owner->body->children;
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < kids.size())
            return kids[childIndex];
        return kids.size() == 1 ? kids[0] : nullptr;
    };
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points for shapes that are merely close; a positive distance is a
            // gap, not a touch.
            if (pt.getDistance() > 0.0f) continue;
            ColliderState* c0 = colliderAt(o0, pt.m_index0);
            ColliderState* c1 = colliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || !(c0->builtTrigger || c1->builtTrigger)) continue;
            TriggerPair pair;
            uint64_t id0 = c0->collider->GetInstanceID(), id1 = c1->collider->GetInstanceID();
            // Lower id first, so that contacts seen as (7, 3) and (3, 7) become the same pair.
            // Several contact points of one pair are then cut to one by sort and unique.
            if (id0 < id1) {
                pair = {c0->handle, c1->handle, id0, id1};
            } else {
                pair = {c1->handle, c0->handle, id1, id0};
            }
            now.push_back(pair);
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    enum Kind { Enter, Stay, Exit };
    std::vector<std::pair<TriggerPair, Kind>> events;
    std::vector<TriggerPair> exits;
    std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    for (const auto& p : now) {
        bool was = std::binary_search(pairs_.begin(), pairs_.end(), p);
        events.emplace_back(p, was ? Stay : Enter);
    }
    std::stable_partition(events.begin(), events.end(),
                          [](const auto& e) { return e.second == Enter; });
    for (const auto& p : exits) events.emplace_back(p, Exit);
    // Stored before any handler runs, since a handler may remove a collider and so erase from
    // pairs_. The loop below reads its own list of events.
    pairs_ = std::move(now);

    auto deliver = [](const Ref<Collider>& self, const Ref<Collider>& other, Kind kind) {
        Collider* s = self.Get();
        if (!s || !other) return;
        // A handler may destroy components or either collider, so the behaviours are gathered as
        // references first, and both target and other are looked up again before each call.
        std::vector<Ref<Behaviour>> targets;
        for (Behaviour* b : s->gameObject()->GetComponents<Behaviour>()) targets.emplace_back(b);
        for (const auto& target : targets) {
            Behaviour* b = target.Get();
            Collider* o = other.Get();
            if (!b || !o || !b->isActiveAndEnabled()) continue;
            if (kind == Enter)
                b->OnTriggerEnter(o);
            else if (kind == Stay)
                b->OnTriggerStay(o);
            else
                b->OnTriggerExit(o);
        }
    };
    for (const auto& [pair, kind] : events) {
        deliver(pair.a, pair.b, kind);
        deliver(pair.b, pair.a, kind);
    }
}

}  // namespace engine
