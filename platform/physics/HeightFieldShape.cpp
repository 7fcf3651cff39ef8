/*
 * Collides and ray-casts against a terrain's grid of heights, two triangles to a cell, on top of
 * Bullet's height field shape. BuildHeightField checks the terrain data, copies its heights in
 * metres into the collider's state and builds the shape over that copy, which must stay in place
 * as long as the shape. Later edits reach the copy through PhysicsWorld::RefreshHeights, which
 * also widens the chunk bounds or, when it cannot work in place, clears the shape key to have the
 * shape rebuilt. Short rays go from Raycast through Walk and Cell to RayTriangle, and Cell keeps
 * recent triangles in cells_, which these const methods write.
 */
#include "platform/physics/HeightFieldShape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"

namespace engine {

namespace detail {

namespace {

// static_cast<int>(std::floor(v)) in a few steps: truncated, then one down below zero.
int FloorToInt(float v) {
    // The cast rounds towards zero: -2.5 becomes -2, which lies above it, so -3 is returned, while
    // -2.0 stays -2. The INT_MIN test keeps i - 1 from overflowing.
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) && i != INT_MIN ? i - 1 : i;
}

}  // namespace

// The result tells whether the ray was dealt with here, not whether it hit. On false nothing was
// tested and the caller must cast it another way. The fraction goes in as the nearest hit so far
// and changes, together with the normal, only for a nearer one.
bool HeightFieldShape::Raycast(const btVector3& from, const btVector3& to, btScalar& fraction,
                               btVector3& normal) const {
    // From local space to grid units, where the whole part is the cell. With 5 samples spaced 2 m
    // the origin is at 2, so x = -3 gives -1.5 + 2 = 0.5, in cell 0.
    btVector3 begin = from / m_localScaling;
    btVector3 end = to / m_localScaling;
    begin += m_localOrigin;
    end += m_localOrigin;
    const int x = FloorToInt(begin.x());
    const int z = FloorToInt(begin.z());
    // A ray that stays over one cell, as a steep one does, needs no walk.
    if (x == FloorToInt(end.x()) && z == FloorToInt(end.z())) {
        Cell(x, z, from, to, fraction, normal);
        return true;
    }
    // With chunk bounds built, a ray at least a chunk long is left to the caller, since whole
    // chunks can be skipped on it. For chunks of 16 cells, a ray of 10 by 12 is walked (244 is
    // below 256) and one of 12 by 12 is not (288).
    if (m_vboundsGrid.size() != 0) {
        const btVector3 d = end - begin;
        if (!(d.x() * d.x() + d.z() * d.z() < m_vboundsChunkSize * m_vboundsChunkSize))
            return false;
    }
    Walk(begin, end, from, to, fraction, normal);
    return true;
}

void HeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
    // The loop below knows one layout only: y up, float heights and the plain diagonal. Any other
    // setting goes to Bullet's own version.
    if (m_upAxis != 1 || m_heightDataType != PHY_FLOAT || m_flipQuadEdges ||
        m_useDiamondSubdivision || m_useZigzagSubdivision || m_flipTriangleWinding) {
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // The box in grid units, widened by a sample each way, as Bullet takes it.
    const btVector3 shrink(1.f / m_localScaling[0], 1.f / m_localScaling[1],
                           1.f / m_localScaling[2]);
    btVector3 lowCorner = aabbMin * shrink, highCorner = aabbMax * shrink;
    lowCorner += m_localOrigin;
    highCorner += m_localOrigin;
    int low[3], high[3];
    quantizeWithClamp(low, lowCorner, 0);
    quantizeWithClamp(high, highCorner, 1);
    // The end is exclusive and counts cells, one fewer than samples: 5 samples make cells 0 to 3,
    // so endX is at most 4.
    const int startX = std::max(0, low[0] - 1),
              endX = std::min(m_heightStickWidth - 1, high[0] + 1);
    const int startZ = std::max(0, low[2] - 1),
              endZ = std::min(m_heightStickLength - 1, high[2] + 1);
    const btScalar boxLow = aabbMin[1], boxHigh = aabbMax[1];
    // A triangle wholly above or below the box is passed by.
    const auto outside = [&](btScalar lo, btScalar hi) { return lo > boxHigh || hi < boxLow; };
    for (int z = startZ; z < endZ; ++z)
        for (int x = startX; x < endX; ++x) {
            // The corners are ordered so that the normal points up, and Cell splits its cells
            // along the same diagonal, so ray casts and contacts see one surface. The numbers 2x
            // and 2x + 1 tell a cell's two triangles apart.
            btVector3 v[3] = {Vertex(x, z), Vertex(x, z + 1), Vertex(x + 1, z)};
            btScalar lo = std::min({v[0].y(), v[1].y(), v[2].y()});
            btScalar hi = std::max({v[0].y(), v[1].y(), v[2].y()});
            if (!outside(lo, hi)) callback->processTriangle(v, 2 * x, z);
            // The second triangle shares the first one's second vertex and takes its third.
            v[0] = v[2];
            v[2] = Vertex(x + 1, z + 1);
            // The range still includes the first triangle's corner that this one lacks. It can
            // only be too wide, which may pass a triangle needlessly but never drops one.
            lo = std::min(lo, v[2].y());
            hi = std::max(hi, v[2].y());
            if (!outside(lo, hi)) callback->processTriangle(v, 2 * x + 1, z);
        }
}

// Bounds only grow here. A chunk whose heights have sunk keeps a range larger than needed, which
// costs time but loses no hit. With chunks of 16, sample 32 touches chunks 2 and 1, and sample 33
// only chunk 2.
void HeightFieldShape::Widen(int x, int z, btScalar h) {
    const int size = m_vboundsChunkSize;
    if (size <= 0 || m_vboundsGrid.size() == 0) return;
    // A chunk spans its own samples and the first of the next one.
    for (int cz = z / size; cz >= 0 && cz >= (z - 1) / size; --cz)
        for (int cx = x / size; cx >= 0 && cx >= (x - 1) / size; --cx) {
            // The division can name a chunk beyond the grid; the neighbour before it may still
            // need the height, so the loop goes on.
            if (cx >= m_vboundsGridWidth || cz >= m_vboundsGridLength) continue;
            Range& r = m_vboundsGrid[cx + cz * m_vboundsGridWidth];
            r.min = std::min(r.min, h);
            r.max = std::max(r.max, h);
        }
}

// Steps through the cells under the ray in order. Begin and end are in grid units and drive the
// walk, while from and to are in local space and serve the triangle tests. Distances along the
// walk are horizontal grid units, from 0 to flat.
void HeightFieldShape::Walk(const btVector3& begin, const btVector3& end, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal) const {
    if (begin.distance(end) < 0.0001) return;  // too short to hit anything
    btScalar dx = end.x() - begin.x(), dz = end.z() - begin.z();
    const btScalar flat = btSqrt(dx * dx + dz * dz);
    // An almost vertical ray gets no direction: both steps are 0 and both crossings lie far away,
    // so the loop tests the one cell and ends.
    if (flat < 0.0001) {
        dx = 0;
        dz = 0;
    } else {
        dx /= flat;
        dz /= flat;
    }
    const int stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int stepZ = dz > 0 ? 1 : dz < 0 ? -1 : 0;
    constexpr float never = 9999999;
    // The distance along the ray between two grid lines of one axis. From x = 0.25 with dx = 0.6
    // this is 1.667 and the first line comes at 0.75 * 1.667 = 1.25. With z = 0.5 and dz = 0.8 the
    // first z line comes at 0.625, so z steps first.
    const btScalar deltaX = stepX != 0 ? 1.f / btFabs(dx) : never;
    const btScalar deltaZ = stepZ != 0 ? 1.f / btFabs(dz) : never;
    const auto firstCross = [](int step, btScalar at, btScalar delta) -> btScalar {
        if (step == 0) return never;
        return step == 1 ? (std::ceil(at) - at) * delta : (at - std::floor(at)) * delta;
    };
    btScalar crossX = firstCross(stepX, begin.x(), deltaX);
    btScalar crossZ = firstCross(stepZ, begin.z(), deltaZ);
    int x = static_cast<int>(std::floor(begin.x()));
    int z = static_cast<int>(std::floor(begin.z()));
    // A start on a grid line: the walk does not go back into the cell behind it.
    if (crossX == 0.0) {
        // Moving down from x = 3.0, the floor names cell 3, which lies behind the start; the walk
        // begins in cell 2 with its next line a whole delta away.
        crossX += deltaX;
        if (stepX == -1) x -= 1;
    }
    if (crossZ == 0.0) {
        crossZ += deltaZ;
        if (stepZ == -1) z -= 1;
    }
    btScalar entered = 0;  // where the walk comes into the cell it takes next
    while (true) {
        // The current cell is set aside because x and z move on below, before it is tested.
        const int cellX = x, cellZ = z;
        // Past the nearest hit so far nothing can come nearer (Bullet walks on regardless).
        if (fraction < 1 && entered > fraction * flat + btScalar(1e-4)) return;
        btScalar param;
        if (crossX < crossZ) {
            x += stepX;
            param = crossX;
            crossX += deltaX;
        } else {
            z += stepZ;
            param = crossZ;
            crossZ += deltaZ;
        }
        Cell(cellX, cellZ, from, to, fraction, normal);
        // The next cell would begin beyond the ray's end; the cell holding the end has just been
        // tested.
        if (param > flat) return;
        entered = param;
    }
}

namespace {

// Plain three-float vectors for the triangle test: btVector3's sums, term by term in its order,
// without its fourth lane.
using V3 = HeightFieldShape::Point;
V3 Sub(const V3& a, const V3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Compares bits, so a NaN height matches itself and does not force the cell to be rebuilt at every
// cast.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

}  // namespace

// The ends' signed distances from the plane, a and b, must differ in sign; 3 and -1 put the
// crossing at 3 / 4 = 0.75 of the ray. The crossing then has to lie inside all three edges. A
// triangle with a zero normal gives 0 for both and drops out at the first test.
void HeightFieldShape::RayTriangle(const Triangle& t, const Point& v0, const Point& v1,
                                   const Point& v2, const Point& from, const Point& to,
                                   btScalar& fraction, btVector3& normal) {
    const V3& n = t.n;
    const float a = Dot(n, from) - t.plane;
    const float b = Dot(n, to) - t.plane;
    if (a * b >= 0.0f) return;
    const float along = a / (a - b);
    // Only a strictly nearer hit replaces the last one, and the negated form turns NaN away too.
    if (!(along < fraction)) return;
    const float rest = 1.0f - along;
    const V3 point{rest * from.x + along * to.x, rest * from.y + along * to.y,
                   rest * from.z + along * to.z};
    const V3 p0 = Sub(v0, point), p1 = Sub(v1, point), p2 = Sub(v2, point);
    // The tolerance is slightly negative, so a crossing just outside an edge still counts and a
    // ray aimed at the diagonal does not slip between the two triangles.
    if (!(Dot(Cross(p0, p1), n) >= t.tolerance) || !(Dot(Cross(p1, p2), n) >= t.tolerance) ||
        !(Dot(Cross(p2, p0), n) >= t.tolerance))
        return;
    const btVector3 unit(t.unit.x, t.unit.y, t.unit.z);
    // The normal is turned to the side the ray starts from; a cast from below gets one pointing
    // down.
    normal = a <= 0.0f ? -unit : unit;
    fraction = along;
}

// Kept triangles hold scaled corners, and Cell checks only the cell's position and heights, so a
// new x or z scale would go unnoticed unless they are dropped here.
void HeightFieldShape::setLocalScaling(const btVector3& scaling) {
    btHeightfieldTerrainShape::setLocalScaling(scaling);
    for (CellTriangles& c : cells_) c = CellTriangles{};
}

void HeightFieldShape::Cell(int x, int z, const btVector3& from, const btVector3& to,
                            btScalar& fraction, btVector3& normal) const {
    // The last row and column of samples begin no cell. Walk may run off the field and counts on
    // this test.
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return;
    // Bullet's getVertex for the cell's corners (float heights, y up): each corner's x and z
    // are those of its row and column.
    const btScalar* row = m_heightfieldDataFloat + z * m_heightStickWidth + x;
    const float originY = m_localOrigin.y(), scaleY = m_localScaling.y();
    // The heights are read at every call and compared with the kept ones; this is how an edit made
    // in place reaches a cell already kept.
    const float y[4] = {(row[0] - originY) * scaleY, (row[1] - originY) * scaleY,
                        (row[m_heightStickWidth] - originY) * scaleY,
                        (row[m_heightStickWidth + 1] - originY) * scaleY};
    // The mask works as a remainder only while kKeptCells is a power of two. Cells sharing a slot
    // push each other out, at the cost of a rebuild.
    CellTriangles& c = cells_[(x + z * 5) & (kKeptCells - 1)];
    if (c.x != x || c.z != z || !SameBits(c.corner[0].y, y[0]) || !SameBits(c.corner[1].y, y[1]) ||
        !SameBits(c.corner[2].y, y[2]) || !SameBits(c.corner[3].y, y[3])) {
        // The same sums as in Vertex; they must stay alike, or rays and contacts would meet
        // different surfaces.
        const float x0 =
            ((-m_width / btScalar(2.0)) + static_cast<btScalar>(x)) * m_localScaling.x();
        const float x1 =
            ((-m_width / btScalar(2.0)) + static_cast<btScalar>(x + 1)) * m_localScaling.x();
        const float z0 =
            ((-m_length / btScalar(2.0)) + static_cast<btScalar>(z)) * m_localScaling.z();
        const float z1 =
            ((-m_length / btScalar(2.0)) + static_cast<btScalar>(z + 1)) * m_localScaling.z();
        c.x = x;
        c.z = z;
        c.corner[0] = {x0, y[0], z0};
        c.corner[1] = {x1, y[1], z0};
        c.corner[2] = {x0, y[2], z1};
        c.corner[3] = {x1, y[3], z1};
        const auto make = [](const V3& v0, const V3& v1, const V3& v2) {
            Triangle t;
            // The normal keeps its raw length, and both plane and tolerance are scaled to match,
            // so only the reported normal needs a square root.
            t.n = Cross(Sub(v1, v0), Sub(v2, v0));
            t.plane = Dot(v0, t.n);
            t.tolerance = Dot(t.n, t.n) * -0.0001f;
            // A triangle without a normal (a field scaled to nothing) is never hit.
            if (t.n.x != 0.0f || t.n.y != 0.0f || t.n.z != 0.0f) {
                btVector3 unit(t.n.x, t.n.y, t.n.z);
                unit.normalize();
                t.unit = {unit.x(), unit.y(), unit.z()};
            }
            return t;
        };
        c.triangle[0] = make(c.corner[0], c.corner[2], c.corner[1]);
        c.triangle[1] = make(c.corner[1], c.corner[2], c.corner[3]);
    }
    const V3 a{from.x(), from.y(), from.z()}, b{to.x(), to.y(), to.z()};
    // The corners must come in the order each triangle was made from, as the edge tests depend on
    // the winding.
    RayTriangle(c.triangle[0], c.corner[0], c.corner[2], c.corner[1], a, b, fraction, normal);
    RayTriangle(c.triangle[1], c.corner[1], c.corner[2], c.corner[3], a, b, fraction, normal);
}

// The shape is centred on its own origin: 5 samples spaced 2 m run from -4 to 4, and with a span
// of 0 to 10 a height of 7 lies at 2.
btVector3 HeightFieldShape::Vertex(int x, int z) const {
    const btScalar height = m_heightfieldDataFloat[z * m_heightStickWidth + x];
    return btVector3(((-m_width / btScalar(2.0)) + static_cast<btScalar>(x)) * m_localScaling.x(),
                     (height - m_localOrigin.y()) * m_localScaling.y(),
                     ((-m_length / btScalar(2.0)) + static_cast<btScalar>(z)) * m_localScaling.z());
}

std::unique_ptr<btCollisionShape> BuildHeightField(ColliderState& s, const TerrainCollider& tc) {
    const TerrainData* d = tc.terrainData.get();
    if (!d) return nullptr;
    int res = d->heightmapResolution;
    auto fail = [&](const std::string& what) {
        Debug::LogError("TerrainCollider " + tc.gameObject()->Path() + ": terrain data \"" +
                        d->name + "\" " + what + "; it collides as nothing");
        return nullptr;
    };
    // Below two samples there is no cell, and the spacing further down would divide by zero.
    if (res < 2) return fail("has a heightmap resolution below 2");
    if (d->heights.size() != static_cast<size_t>(res) * static_cast<size_t>(res))
        return fail("holds " + std::to_string(d->heights.size()) + " heights for a resolution of " +
                    std::to_string(res));
    if (!(d->size.x > 0.0f) || !(d->size.z > 0.0f) || !std::isfinite(d->size.y))
        return fail("has a size that is not positive");
    s.heightData.resize(d->heights.size());
    // A deformable field spans the data's whole height, so that heights changed in place within
    // it keep the shape valid; any other spans its heights only (a tighter field is cheaper).
    float lo = INFINITY, hi = -INFINITY;
    if (tc.deformable) {
        // A negative size.y puts the span below zero, hence min and max rather than 0 to size.y.
        lo = std::min(0.0f, d->size.y);
        hi = std::max(0.0f, d->size.y);
    }
    for (size_t i = 0; i < d->heights.size(); ++i) {
        // A height that is not finite is laid flat at 0. Heights outside the fractions 0 to 1
        // still widen the span, even for a deformable field.
        float h = std::isfinite(d->heights[i]) ? d->heights[i] * d->size.y : 0.0f;
        s.heightData[i] = h;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    s.heightLow = lo;
    s.heightHigh = hi;
    auto shape = std::make_unique<HeightFieldShape>(res, s.heightData.data(), lo, hi);
    // Samples stand at both edges, so 5 of them over 100 m are 25 m apart. The y scale is 1
    // because the copy is already in metres.
    shape->setLocalScaling(btVector3(d->size.x / static_cast<float>(res - 1), 1.0f,
                                     d->size.z / static_cast<float>(res - 1)));
    // The chunk bounds are taken from the heights, so the copy must be filled by now.
    shape->buildAccelerator();
    // Brings the centred shape back to the terrain's corner: 100 by 100 m with a span of 0 to 10
    // gives (50, 5, 50).
    s.heightOffset = {d->size.x * 0.5f, (lo + hi) * 0.5f, d->size.z * 0.5f};
    return shape;
}

}  // namespace detail

void PhysicsWorld::RefreshHeights(const TerrainCollider& tc, int x0, int z0, int x1, int z1) {
    detail::ColliderState* s = tc.state_;
    const TerrainData* d = tc.terrainData.get();
    // A shape not built from this data yet reads the heights when it is.
    if (!s || !s->shape || !d || s->key.data != d) return;
    const int res = d->heightmapResolution;
    if (res < 2 || s->heightData.size() != static_cast<size_t>(res) * static_cast<size_t>(res) ||
        d->heights.size() != s->heightData.size()) {
        // The grid has changed size, so the old copy cannot take the new samples one for one.
        s->key = detail::ShapeKey{};  // the next step builds it again
        return;
    }
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, res - 1);
    z1 = std::min(z1, res - 1);
    if (x0 > x1 || z0 > z1) return;
    auto* field = static_cast<detail::HeightFieldShape*>(s->shape.get());
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t i =
                static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x);
            // Must convert exactly as BuildHeightField does, or an edited sample would differ from
            // a rebuilt one.
            const float h = std::isfinite(d->heights[i]) ? d->heights[i] * d->size.y : 0.0f;
            if (h < s->heightLow || h > s->heightHigh) {
                // The span is fixed when the shape is built: one made for 2 to 6 m cannot take 7.
                // Samples already written in this call do no harm, since the rebuild copies every
                // height again.
                s->key = detail::ShapeKey{};
                return;
            }
            s->heightData[i] = h;
            // Without this a raised sample could stick out of its chunk's bounds and be missed by
            // casts that skip chunks.
            field->Widen(x, z, h);
        }
}

}  // namespace engine
