#pragma once
// Deformable ground, on physics.h: dents that wheels press into mud.
//
// A GroundDeformer sits on the parent of its deformable grounds: the TerrainColliders on its
// object and on its direct children. When it starts, each ground gets terrain data of its own (a
// copy), so that a dent never reaches the shared asset or another ground, and is made
// deformable. The colliders follow the dents in place (TerrainCollider::RefreshHeights): no
// allocation and no rebuild per dent.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics.h"

namespace engine {

class GroundDeformer : public Behaviour {
public:
    float radius = 0.6f;     // metres from the point that a dent reaches
    float maxDepth = 0.25f;  // metres below its authored height that the ground may sink
    float softness = 0.01f;  // metres one unit of force moves the ground at the point, per call

    // Dents the grounds near `worldPoint` along the force's part across the ground (a height
    // field moves only up and down): each sample within `radius` of the point moves by that
    // part times `softness`, fading to nothing at `radius`, and stays between its authored height
    // and `maxDepth` below it. An upward force lifts dents back, never above the authored ground.
    void Deform(Vector3 worldPoint, Vector3 force);

    // The enabled ones.
    static const std::vector<GroundDeformer*>& All();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Ground {
        Ref<TerrainCollider> collider;
        std::vector<float> authored;  // the heights it started with, fractions of size.y
    };
    void SetUp();
    void Take(TerrainCollider* collider);
    bool setUp_ = false;
    std::vector<Ground> grounds_;
};

}  // namespace engine
