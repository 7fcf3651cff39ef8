#pragma once
// Mesh data: vertices and triangles, as a resource ({"type": "Mesh", ...}) and on objects through
// a mesh filter. Nothing is drawn; colliders and tools read the geometry.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices a triangle
    std::vector<std::string> blendShapeNames;
    // Per blend shape, the offset of each vertex at full weight (100); a shape may have none.
    std::vector<std::vector<Vector3>> blendShapeDeltas;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    // Axis-aligned bounds of the vertices, as centre and size.
    Vector3 boundsCenter() const;
    Vector3 boundsSize() const;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
