#pragma once
// Bullet's own ray-cast vehicles on the benchmarks' height field, the baseline the engine's
// frames are measured against.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

struct BareWheel {
    btVector3 place;  // of the suspension's top, in the chassis' frame
    float radius = 0.4f;
    float travel = 0.3f;
    float springForce = 30000.0f;  // newtons at full compression
    float bump = 1300.0f, rebound = 1500.0f;
    bool front = false;  // steers; the rest drive
};

struct BareVehicle {
    float mass = 1200.0f;
    btVector3 start;
    btVector3 halfExtents{0.9f, 0.4f, 2.0f};  // the chassis box, its base at the start height
    std::vector<BareWheel> wheels;
};

class BareBulletWorld {
public:
    // On the benchmarks' height field.
    BareBulletWorld();
    // On a height field of res x res `heights` (metres, row by row along z) spanning extentX by
    // extentZ from its corner.
    BareBulletWorld(const std::vector<float>& heights, int res, float extentX, float extentZ,
                    btVector3 corner);
    ~BareBulletWorld();
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    void Add(const BareVehicle& v);
    // One step of 0.02 s: each vehicle pushed up to `speed` (m/s) and steered by `steer` of 35
    // degrees.
    void Step(float speed, float steer);
    size_t count() const { return vehicles_.size(); }
    // The vehicles' mean and least forward speed, m/s, and the share of their wheels on the
    // ground.
    float meanSpeed() const;
    float minSpeed() const;
    float groundedShare() const;

private:
    void SetGround(const std::vector<float>& heights, int res, float extentX, float extentZ,
                   btVector3 corner);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<float> heights_;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape_;
    std::unique_ptr<btRigidBody> terrain_;  // Bullet's vehicle stands only on rigid bodies
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
    std::vector<std::unique_ptr<btBoxShape>> boxes_;
    std::vector<std::unique_ptr<btCompoundShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> chassis_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};
