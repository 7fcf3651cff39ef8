#pragma once
// The terrain's collision shape. Internal to the physics layer.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace engine::detail {

// Bullet's height field, whose ray accelerator's chunk bounds take heights changed in place, and
// which also answers a short ray itself, as a wheel's, without Bullet's general ray machinery:
// the same cells in the same order, the same two triangles in each, tested with the same sums,
// so the hit is the one Bullet would give.
class HeightFieldShape : public btHeightfieldTerrainShape {
public:
    HeightFieldShape(int resolution, const float* heights, float lo, float hi)
        : btHeightfieldTerrainShape(resolution, resolution, heights, lo, hi, 1, false) {}

    // The segment from `from` to `to` in the field's own frame. False when it is long enough for
    // Bullet's walk of its chunks: Bullet must answer. Otherwise true, and `fraction` and
    // `normal` (in the field's frame) are replaced when the segment meets the ground nearer than
    // `fraction`, cell by cell in the order Bullet's walk takes them.
    bool Raycast(const btVector3& from, const btVector3& to, btScalar& fraction,
                 btVector3& normal) const;

    // Bullet's triangles of the cells under the box, in its order and with its vertices, the
    // heights read straight from the array (for float heights with y up and Bullet's default
    // triangulation; Bullet's own walk otherwise).
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

    // Widens the bounds of the chunks that hold the sample (x, z) to its new height. Bounds
    // only ever grow this way, which keeps them true at the cost of one compare per chunk.
    void Widen(int x, int z, btScalar h);

    // Bullet's, and the cells the rays met are worked out again.
    void setLocalScaling(const btVector3& scaling) override;

    // A point of the triangle test: three floats, without btVector3's fourth lane.
    struct Point {
        float x = 0, y = 0, z = 0;
    };

private:
    // What the ray test takes of one of a cell's triangles: its normal (not of unit length),
    // the plane's offset along it, the tolerance of its edges and its unit normal.
    struct Triangle {
        Point n;
        float plane = 0, tolerance = 0;
        Point unit;
    };
    // A cell's corners and triangles, kept for the cells rays met last: a wheel's rays meet the
    // same few cells step after step. An entry holds while its corners' heights are as they were
    // (heights change in place under a deforming wheel).
    struct CellTriangles {
        int x = -1, z = -1;  // none yet
        Point corner[4];     // (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1)
        Triangle triangle[2];
    };
    static constexpr int kKeptCells = 16;

    // Bullet's ray against one triangle of a cell (its triangle ray callback): a hit nearer
    // than `fraction` inside it, edges included with a tolerance that grows with its size; the
    // normal faces the ray's start.
    static void RayTriangle(const Triangle& t, const Point& v0, const Point& v1, const Point& v2,
                            const Point& from, const Point& to, btScalar& fraction,
                            btVector3& normal);

    // The cells under the segment from `begin` to `end` (in grid units), each tested in turn:
    // Bullet's grid walk, step for step.
    void Walk(const btVector3& begin, const btVector3& end, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal) const;

    // The two triangles of cell (x, z), none outside the field.
    void Cell(int x, int z, const btVector3& from, const btVector3& to, btScalar& fraction,
              btVector3& normal) const;

    // Bullet's getVertex for float heights with y up, without its calls.
    btVector3 Vertex(int x, int z) const;

    mutable CellTriangles cells_[kKeptCells];
};

// The height field of a terrain collider's data, its heights kept in `s` (null, with an error
// logged, when the data cannot make one).
std::unique_ptr<btCollisionShape> BuildHeightField(ColliderState& s, const TerrainCollider& tc);

}  // namespace engine::detail
