#pragma once
// The Bullet world behind physics.h. Internal to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics.h"

namespace engine {

namespace detail {

// What a Bullet collision object stands for (its user pointer).
struct ObjectOwner {
    BodyState* body = nullptr;          // the compound of a body's solid colliders
    ColliderState* collider = nullptr;  // a collider standing alone (static solid, any trigger)
};

// The shape parameters a collider was built with; a change rebuilds the shape.
enum class ColliderKind { None, Box, Sphere, Capsule, Mesh, Terrain };

struct ShapeKey {
    bool built = false;  // false until the first sync makes the key
    ColliderKind kind = ColliderKind::None;
    Vector3 center, size, scale;
    float radius = 0, height = 0;
    int direction = 0;
    const void* data = nullptr;
    bool convex = false;
    bool deformable = false;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderState {
    Collider* collider = nullptr;
    ColliderKind kind = ColliderKind::None;
    Ref<Collider> handle;
    ShapeKey key;
    bool builtTrigger = false;
    std::unique_ptr<btCollisionShape> shape;  // null when the data gives no shape
    std::unique_ptr<btTriangleMesh> triangles;
    std::vector<float> heightData;        // the height field reads it in place
    float heightLow = 0, heightHigh = 0;  // the height field's span, in metres
    Vector3 heightOffset;                 // corner to the field's centre, in the terrain's frame
    // A standing height field's frame and its inverse, kept for the rays it answers itself.
    btTransform fieldFrame, fieldToLocal;
    bool fieldFramed = false;

    BodyState* owner = nullptr;  // nearest body above (for a trigger: the body it moves with)
    bool inCompound = false;     // a solid child of owner's compound
    std::unique_ptr<btCollisionObject> object;  // standing alone
    ObjectOwner objectOwner;
    uint64_t stamp = 0;      // alone: the whole chain's; in a compound: the chain up to the body
    uint64_t fullStamp = 0;  // the whole chain's, when last looked at
};

struct BodyState {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> children;  // compound child i is children[i]
    ObjectOwner objectOwner;
    bool compoundDirty = true;
    bool inWorld = false;
    bool awake = false;   // active when the step began
    btVector3 stepStart;  // centre of mass when the step began
    int depth = 0;
    uint64_t stamp = 0;
    // The settings last given to Bullet.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true, freezeRotation = false;
    Vector3 centerOfMass;
};

struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
};

}  // namespace detail

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    // A height field answers a short ray (one Bullet would not walk by chunks) itself, with the
    // same result as Bullet's. Off: Bullet answers every ray (tests compare the two).
    static inline bool shortFieldRays = true;

    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Joint* j);
    void Remove(Joint* j);

    // One fixed step: the game's poses in, the pre-step hooks, the simulation, poses out, triggers.
    void Step(float dt);
    void Reset();

    // Brings the simulation up to the game's poses and settings (outside a step).
    void Flush();
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 int layerMask, bool hitTriggers, const Rigidbody* ignore);
    void RaycastMany(const RaycastQuery* queries, int count, RaycastHit* hits, bool* found,
                     int layerMask, bool hitTriggers, const Rigidbody* ignore);
    // A terrain collider's data changed in a block of samples (see TerrainCollider).
    void RefreshHeights(const TerrainCollider& tc, int x0, int z0, int x1, int z1);

    btDiscreteDynamicsWorld& world() { return *world_; }
    Vector3 gravity = {0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::vector<Physics::StepHook> preStepHooks;

private:
    PhysicsWorld();

    void Sync();
    void ResolveOwners();
    void ApplySettings(detail::BodyState& b);
    void RebuildShape(detail::ColliderState& c);
    void RebuildCompound(detail::BodyState& b);
    void AddBodyToWorld(detail::BodyState& b);
    void RemoveBodyFromWorld(detail::BodyState& b);
    void PlaceStandalone(detail::ColliderState& c);
    void RemoveStandalone(detail::ColliderState& c);
    void SyncPoses(bool includeDynamic);
    void WriteBack();
    void BuildJoints();
    void DropJoints(detail::BodyState* b);
    void DispatchTriggers();
    void SweepFastBodies();

    btTransform BodyFrame(const detail::BodyState& b) const;
    btTransform ColliderFrame(const detail::ColliderState& c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<detail::BodyState>> bodies_;  // parents before children
    std::vector<std::unique_ptr<detail::ColliderState>> colliders_;
    // The colliders standing alone (with an object of their own), in the order of colliders_;
    // made again when one is placed or removed.
    std::vector<detail::ColliderState*> standalone_;
    bool standaloneStale_ = true;
    std::vector<std::unique_ptr<detail::JointState>> joints_;
    std::unordered_map<const Transform*, detail::BodyState*> bodyByTransform_;
    bool structureDirty_ = false;
    bool inStep_ = false;

    struct TriggerPair {
        Ref<Collider> a, b;  // a has the lower instance id
        uint64_t ida = 0, idb = 0;
        bool operator<(const TriggerPair& o) const {
            return ida != o.ida ? ida < o.ida : idb < o.idb;
        }
        bool operator==(const TriggerPair& o) const { return ida == o.ida && idb == o.idb; }
    };
    std::vector<TriggerPair> pairs_;  // sorted
};

}  // namespace engine
