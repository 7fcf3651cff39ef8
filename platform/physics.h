#pragma once
// Rigid bodies, colliders, triggers, joints and ray casts, simulated with Bullet on the engine's
// fixed step (after the components' FixedUpdate).
//
// - A body is the Rigidbody on an object; its solid colliders are those on its object and below
//   it that have no nearer Rigidbody. Colliders without a body are static. Bodies and colliders
//   take part while enabled and active.
// - A pose written by the game (Transform::poseVersion changes, on the object or an ancestor)
//   reaches the simulation at the next step as a teleport: the body keeps its velocity, a
//   kinematic body gets none from the jump. After each step the simulated poses of dynamic
//   bodies are written back to their transforms.
// - Triggers report enter, stay and exit after each step, to the enabled behaviours of both
//   objects, each naming the other collider. A pair needs a Rigidbody on at least one side
//   (kinematic or not). A collider that is disabled or destroyed drops its pairs without an exit.
// - Ray casts see every pose written so far.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Object.h"

namespace engine {

namespace detail {
struct BodyState;
struct ColliderState;
struct JointState;
}  // namespace detail

class Rigidbody;

enum class ForceMode {
    Force,           // newtons, over the step
    Acceleration,    // m/s², over the step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Rigidbody : public Behaviour {
public:
    // Read by the simulation before every step.
    float mass = 1.0f;          // kg; values below 0.001 are taken as 0.001
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;     // moved only by its transform; pushes others, never pushed
    bool freezeRotation = false;  // the simulation never turns it
    Vector3 centerOfMass;         // offset from the object's origin, in its rotated frame

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    Vector3 worldCenterOfMass() const;
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    // Principal moments (kg·m²) about the centre of mass, along the object's own axes.
    Vector3 inertiaTensor() const;

    // Forces last until the end of the next step; impulses and velocity changes act at once.
    // Kinematic and disabled bodies ignore them. Every call wakes the body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPosition,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps until something touches, pushes or moves it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::BodyState* state_ = nullptr;
};

// A collision shape on an object, sized by the object's scale.
class Collider : public Behaviour {
public:
    // Reports overlaps instead of colliding.
    bool isTrigger = false;

    // The body this collider belongs to; null for a static collider or while disabled.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();
};

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // the long axis: 0 x, 1 y, 2 z
};

// A triangle mesh: the mesh filter's on the same object when no mesh is set. On a body it
// collides as its convex hull; a static one collides as the triangles themselves unless convex.
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;
};

// A height field with a grid of ground texture indices (the dominant texture of each cell).
// Heights are fractions of size.y, row by row along z: heights[z * heightmapResolution + x].
// The terrain's object stands at its corner (x 0, z 0); the field spans size.x by size.z.
// As a resource it is a JSON asset or a binary file "<path>.terrain", little-endian: "OTRN",
// u16 version 1, u16 heightmapResolution, f32 size x y z, u16 alphamapResolution, u16 0, the
// heights as u16 (65535 is size.y), then the texture indices as u8.
class TerrainData : public Asset {
public:
    int heightmapResolution = 0;  // samples per side, at least 2
    Vector3 size = {100.0f, 10.0f, 100.0f};
    std::vector<float> heights;
    int alphamapResolution = 0;       // cells per side
    std::vector<int> textureIndices;  // textureIndices[z * alphamapResolution + x]

    // The texture index of the cell under a point given relative to the terrain's corner; -1
    // outside the terrain or when the grid is missing.
    int GetTextureIndex(float localX, float localZ) const;

    // Counts the changes of `heights` told through NoteHeightsChanged (a collider's
    // RefreshHeights tells them), so that what draws the field redraws only what changed.
    uint64_t heightsRevision() const { return revision_; }
    // The samples x0..x1, z0..z1 (inclusive) of `heights` changed.
    void NoteHeightsChanged(int x0, int z0, int x1, int z1);
    // The samples changed after `revision`, as one rectangle (empty, x1 < x0, when none did);
    // false when not all of those changes are still known: then any sample may have changed.
    bool ChangedSince(uint64_t revision, int& x0, int& z0, int& x1, int& z1) const;

private:
    struct Change {
        uint64_t revision = 0;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    static constexpr int kKeptChanges = 32;
    Change changes_[kKeptChanges];
    uint64_t revision_ = 0;
};

// Collides as the terrain data's height field. Bad data (sizes that do not match) is logged and
// collides as nothing.
class TerrainCollider : public Collider {
public:
    std::shared_ptr<TerrainData> terrainData;
    // The field spans the data's whole height, 0 to size.y, instead of its heights only, so that
    // heights may change in place anywhere within it (see RefreshHeights).
    bool deformable = false;

    // The ground texture index under a world point; -1 when none.
    int GetTextureIndex(Vector3 worldPoint) const;
    // The data's heights changed in the samples x0..x1, z0..z1 (inclusive; clamped to the
    // field): the height field takes them in place. A height outside its span (the heights it
    // was built with, or 0 to size.y when deformable) rebuilds it at the next step instead.
    void RefreshHeights(int x0, int z0, int x1, int z1);
};

// Holds the body on its object to another body (or to the world when `connectedBody` is none).
// The bodies of a joint do not collide with each other unless `enableCollision` is set.
class Joint : public Behaviour {
public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;  // in the object's own space
    // In the connected body's space (world space without one); computed from `anchor` when the
    // joint starts holding if `autoConfigureConnectedAnchor` is set.
    Vector3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    // True while the joint holds its bodies.
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::JointState* state_ = nullptr;
};

// A ball joint: the anchors stay together, every rotation is free.
class PointJoint : public Joint {};

// Rotation about one axis only, optionally between two angles.
class HingeJoint : public Joint {
public:
    Vector3 axis = Vector3::right();  // in the object's own space
    bool useLimits = false;
    float minAngle = 0.0f;  // degrees
    float maxAngle = 0.0f;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

// One ray of a Physics::RaycastMany.
struct RaycastQuery {
    Vector3 origin;
    Vector3 direction;
    float maxDistance = Mathf::Infinity;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int MaxBatchedRays = 16;

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Whether ray casts hit triggers when they ask for the global choice; true after a reset.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The nearest collider along the ray within `maxDistance` whose object's layer is in
    // `layerMask`; the colliders of `ignore` are passed through. False when nothing is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Rigidbody* ignore = nullptr);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Raycast for each of up to MaxBatchedRays rays, with one walk of the scene for them all:
    // found[i] tells whether ray i hit, and hits[i] is then what Raycast gives it. For rays close
    // together, as a wheel's.
    static void RaycastMany(const RaycastQuery* queries, int count, RaycastHit* hits, bool* found,
                            int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                            const Rigidbody* ignore = nullptr);

    // Runs before every simulation step, once the game's poses have reached the simulation, with
    // the step's length; for packages that drive bodies (vehicles). Registered once, kept
    // across resets.
    using StepHook = std::function<void(float dt)>;
    static void AddPreStepHook(StepHook hook);
};

}  // namespace engine
