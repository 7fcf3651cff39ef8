// The public components of physics.h over the Bullet world, and their registration.

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Copies the components as they stand: both sides use the same axes and units, so no call below
// converts anything else.
btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 En(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
}  // namespace

// ---------------- Rigidbody ----------------

void Rigidbody::OnEnable() {
    // Nothing in this class writes state_; that is left to PhysicsWorld, its friend. The methods
    // below therefore test it for null before they reach for the Bullet body.
    PhysicsWorld::Get().Add(this);
}
void Rigidbody::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}

// A body the simulation does not hold reports no motion instead of failing.
Vector3 Rigidbody::velocity() const {
    return state_ ? En(state_->body->getLinearVelocity()) : Vector3::zero();
}

// Tests the component's own isKinematic, so a switch made by the game counts here at once, whereas
// the force methods go by the flag kept in the state.
void Rigidbody::SetVelocity(Vector3 v) {
    if (!state_ || isKinematic) return;
    state_->body->setLinearVelocity(Bt(v));
    // Setting a velocity does not wake a Bullet body by itself; a sleeping one would keep the
    // value without moving.
    state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ ? En(state_->body->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!state_ || isKinematic || freezeRotation) return;
    state_->body->setAngularVelocity(Bt(w));
    state_->body->activate(true);
}

// Without a Bullet body the point is worked out from the transform. The offset is rotated but not
// scaled, as centerOfMass is given in metres in the rotated frame.
Vector3 Rigidbody::worldCenterOfMass() const {
    if (state_) return En(state_->body->getCenterOfMassPosition());
    return transform()->position() + transform()->rotation() * centerOfMass;
}

// Bullet wants the arm from the centre of mass in world axes and returns linear velocity plus
// angular velocity cross arm. A body turning at 2 rad/s about y adds (0, 0, -6) at a point 3 m
// along x from its centre.
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (!state_) return Vector3::zero();
    const btRigidBody& b = *state_->body;
    return En(b.getVelocityInLocalPoint(Bt(worldPoint) - b.getCenterOfMassPosition()));
}

// Bullet keeps the inverse moments, so each is turned over: 0.25 gives 4. An inverse of 0 means
// the axis cannot be turned by torque, and it is reported as 0, not as infinity.
Vector3 Rigidbody::inertiaTensor() const {
    if (!state_) return Vector3::zero();
    btVector3 inv = state_->body->getInvInertiaDiagLocal();
    auto moment = [](float i) { return i > 0.0f ? 1.0f / i : 0.0f; };
    return {moment(inv.x()), moment(inv.y()), moment(inv.z())};
}

// Bullet takes only forces and impulses, so the two modes that disregard mass are multiplied by it
// first. With a mass of 2, an Acceleration of 3 becomes 6 N and a VelocityChange of 3 becomes 6
// N·s, which Bullet divides by the mass again.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!state_ || state_->kinematic) return;
    btRigidBody& b = *state_->body;
    // The mass comes from the state rather than the public field, which the game may have changed
    // since the simulation last read it.
    float m = state_->mass;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(Bt(force * m));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            b.applyCentralImpulse(Bt(force * m));
            break;
    }
    b.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
    if (!state_ || state_->kinematic) return;
    btRigidBody& b = *state_->body;
    // The arm runs from the centre of mass, not from the object's origin; a push whose line passes
    // through that centre does not turn the body.
    btVector3 rel = Bt(worldPosition) - b.getCenterOfMassPosition();
    float m = state_->mass;
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(Bt(force), rel);
            break;
        // The mass cancels out for the linear part only. The turn that comes with it still depends
        // on how the mass is spread around the centre.
        case ForceMode::Acceleration:
            b.applyForce(Bt(force * m), rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(Bt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(Bt(force * m), rel);
            break;
    }
    b.activate(true);
}

// Force and Impulse pass the torque on as it is. The other two modes ask for a change of spin and
// need the inertia tensor: about an axis with an inverse moment of 0.5, a request for 3 rad/s²
// becomes a torque of 6.
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!state_ || state_->kinematic) return;
    btRigidBody& b = *state_->body;
    btVector3 t = Bt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // The torque that gives this angular acceleration (or change) whatever the inertia.
        btMatrix3x3 invI = b.getInvInertiaTensorWorld();
        // An axis with no inverse moment makes the matrix singular: no finite torque gives the
        // wanted spin, and the call leaves the body as it was.
        if (std::fabs(invI.determinant()) < 1e-12f) return;
        t = invI.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b.applyTorque(t);
    else
        b.applyTorqueImpulse(t);
    b.activate(true);
}

// Only a body already asleep counts; one that Bullet merely considers for sleep still reports
// false.
bool Rigidbody::IsSleeping() const {
    return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

// The velocities are cleared first, so that a later wake-up starts from rest and does not resume
// the old motion.
void Rigidbody::Sleep() {
    if (!state_ || state_->kinematic) return;
    btRigidBody& b = *state_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state_ && !state_->kinematic) state_->body->activate(true);
}

// ---------------- colliders ----------------

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}

// The owner is read only after Flush, and state_ is tested again because the world may write it
// during that call.
Rigidbody* Collider::attachedRigidbody() const {
    if (!state_) return nullptr;
    PhysicsWorld::Get().Flush();
    return state_ && state_->owner ? state_->owner->rb : nullptr;
}

int TerrainData::GetTextureIndex(float localX, float localZ) const {
    int res = alphamapResolution;
    // The product is taken in size_t, so a large resolution cannot overflow int before the
    // comparison.
    if (res <= 0 || textureIndices.size() != static_cast<size_t>(res) * static_cast<size_t>(res))
        return -1;
    // Written as negated comparisons so that NaN is turned away here and in the range test below.
    if (!(size.x > 0.0f) || !(size.z > 0.0f)) return -1;
    float u = localX / size.x, v = localZ / size.z;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return -1;
    // The far edge belongs to the last cell. With 4 cells over 100 m, 60 m gives 2.4 and so cell
    // 2, while 100 m gives 4 and is brought back to 3.
    int x = std::min(res - 1, static_cast<int>(u * static_cast<float>(res)));
    int z = std::min(res - 1, static_cast<int>(v * static_cast<float>(res)));
    return textureIndices[static_cast<size_t>(z) * static_cast<size_t>(res) +
                          static_cast<size_t>(x)];
}

// Only the position is taken off: the terrain is read as standing unrotated and unscaled from its
// corner.
int TerrainCollider::GetTextureIndex(Vector3 worldPoint) const {
    if (!terrainData) return -1;
    Vector3 local = worldPoint - transform()->position();
    return terrainData->GetTextureIndex(local.x, local.z);
}

// The changes form a ring: revision r sits in slot r % kKeptChanges and replaces the one
// kKeptChanges earlier. The rectangle is stored as given, not clamped to the field, so readers
// must bound it themselves.
void TerrainData::NoteHeightsChanged(int x0, int z0, int x1, int z1) {
    ++revision_;
    changes_[revision_ % kKeptChanges] = {revision_, x0, z0, x1, z1};
}

bool TerrainData::ChangedSince(uint64_t revision, int& x0, int& z0, int& x1, int& z1) const {
    x0 = z0 = 0;
    x1 = z1 = -1;
    if (revision >= revision_) return true;
    // At revision 40 the ring holds 9 to 40. A caller that last saw 8 gets all it missed; one that
    // saw 7 lacks a change that has been overwritten. The rectangle is left empty then, so the
    // result must be checked first.
    if (revision_ - revision > static_cast<uint64_t>(kKeptChanges)) return false;
    for (uint64_t r = revision + 1; r <= revision_; ++r) {
        const Change& c = changes_[r % kKeptChanges];
        // An empty rectangle still takes up a revision, but its corners must not stretch the
        // union.
        if (c.x1 < c.x0 || c.z1 < c.z0) continue;
        // The first real rectangle is copied, since merging it with the empty start value would
        // pull the low corner to 0. After that, x ranges 5..8 and 2..3 merge into 2..8.
        if (x1 < x0) {
            x0 = c.x0, z0 = c.z0, x1 = c.x1, z1 = c.z1;
            continue;
        }
        x0 = std::min(x0, c.x0);
        z0 = std::min(z0, c.z0);
        x1 = std::max(x1, c.x1);
        z1 = std::max(z1, c.z1);
    }
    return true;
}

// The data's revision moves even when this collider has no shape, so whatever draws the field
// still learns of the change. Only this collider's shape is refreshed; another collider on the
// same data holds its own copy of the heights.
void TerrainCollider::RefreshHeights(int x0, int z0, int x1, int z1) {
    if (terrainData) terrainData->NoteHeightsChanged(x0, z0, x1, z1);
    PhysicsWorld::Get().RefreshHeights(*this, x0, z0, x1, z1);
}

// ---------------- joints ----------------

void Joint::OnEnable() {
    PhysicsWorld::Get().Add(this);
}
void Joint::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}

// The constraint is looked at after Flush, with state_ tested again as in attachedRigidbody.
bool Joint::isConnected() const {
    if (!state_) return false;
    PhysicsWorld::Get().Flush();
    return state_ && state_->constraint != nullptr;
}

// ---------------- queries ----------------

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

// Asks the collider at the time of the call, so a collider disabled since the ray cast gives null.
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity;
}

// Gravity is held twice, here for the getter and in Bullet for the simulation; both must be set
// together.
void Physics::SetGravity(Vector3 g) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.gravity = g;
    w.world().setGravity(Bt(g));
}

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().queriesHitTriggers = hit;
}

// Ignore and Collide override the global setting; only UseGlobal looks at it.
static bool HitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction triggers) {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    PhysicsWorld& w = PhysicsWorld::Get();
    return w.Raycast(origin, direction, hit, maxDistance, layerMask, HitsTriggers(w, triggers),
                     ignore);
}

// The trigger choice is settled once for the whole batch. The count is passed on unchecked, so the
// caller keeps to MaxBatchedRays and gives both result arrays that many entries.
void Physics::RaycastMany(const RaycastQuery* queries, int count, RaycastHit* hits, bool* found,
                          int layerMask, QueryTriggerInteraction triggers,
                          const Rigidbody* ignore) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.RaycastMany(queries, count, hits, found, layerMask, HitsTriggers(w, triggers), ignore);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// Hooks are appended without a look for duplicates: one added twice is stored twice.
void Physics::AddPreStepHook(StepHook hook) {
    PhysicsWorld::Get().preStepHooks.push_back(std::move(hook));
}

// ---------------- registration ----------------

ENGINE_REFLECT(Rigidbody, Behaviour) {
    // Only the settings are listed; the state_ pointer belongs to the running simulation and stays
    // out, as it does for colliders and joints.
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
    t.Field("centerOfMass", &Rigidbody::centerOfMass);
}

ENGINE_REFLECT(Collider, Behaviour) {
    t.Field("isTrigger", &Collider::isTrigger);
}

ENGINE_REFLECT(BoxCollider, Collider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ENGINE_REFLECT(SphereCollider, Collider) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ENGINE_REFLECT(CapsuleCollider, Collider) {
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

ENGINE_REFLECT(MeshCollider, Collider) {
    t.Field("sharedMesh", &MeshCollider::sharedMesh);
    t.Field("convex", &MeshCollider::convex);
}

ENGINE_REFLECT(TerrainData, Asset) {
    // The revision counter and the ring of changes are left out: they describe edits made at run
    // time, not the terrain.
    t.Field("heightmapResolution", &TerrainData::heightmapResolution);
    t.Field("size", &TerrainData::size);
    t.Field("heights", &TerrainData::heights);
    t.Field("alphamapResolution", &TerrainData::alphamapResolution);
    t.Field("textureIndices", &TerrainData::textureIndices);
}

ENGINE_REFLECT(TerrainCollider, Collider) {
    t.Field("terrainData", &TerrainCollider::terrainData);
    t.Field("deformable", &TerrainCollider::deformable);
}

ENGINE_REFLECT(Joint, Behaviour) {
    t.Field("connectedBody", &Joint::connectedBody);
    t.Field("anchor", &Joint::anchor);
    t.Field("connectedAnchor", &Joint::connectedAnchor);
    t.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.Field("enableCollision", &Joint::enableCollision);
}

ENGINE_REFLECT(PointJoint, Joint) {}

ENGINE_REFLECT(HingeJoint, Joint) {
    t.Field("axis", &HingeJoint::axis);
    t.Field("useLimits", &HingeJoint::useLimits);
    t.Field("minAngle", &HingeJoint::minAngle);
    t.Field("maxAngle", &HingeJoint::maxAngle);
}

}  // namespace engine
