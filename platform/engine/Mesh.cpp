/*
 * Works out a mesh's box on each call by scanning its vertices, and registers by name the fields
 * that reflection sees.
 */
#include "platform/engine/Mesh.h"

#include "platform/engine/Reflection.h"

namespace engine {

namespace {
// Both corners start at the first vertex, so the origin is not pulled in: x values 2 and 5 give 2
// to 5. No vertices give Vector3{} twice.
void Bounds(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi) {
    lo = hi = v.empty() ? Vector3{} : v[0];
    for (const Vector3& p : v) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
}
}  // namespace

Vector3 Mesh::boundsCenter() const {
    Vector3 lo, hi;
    Bounds(vertices, lo, hi);
    return (lo + hi) * 0.5f;
}

Vector3 Mesh::boundsSize() const {
    Vector3 lo, hi;
    Bounds(vertices, lo, hi);
    return hi - lo;
}

ENGINE_REFLECT(Mesh, Asset) {
    t.Field("vertices", &Mesh::vertices);
    t.Field("triangles", &Mesh::triangles);
    t.Field("blendShapeNames", &Mesh::blendShapeNames);
    t.Field("blendShapeDeltas", &Mesh::blendShapeDeltas);
}
ENGINE_REFLECT(Asset, void) {}
ENGINE_REFLECT(MeshFilter, Component) {
    t.Field("sharedMesh", &MeshFilter::sharedMesh);
}

}  // namespace engine
