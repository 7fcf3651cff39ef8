/*
 * Gives each ground under this object a private height copy and presses dents into it on request.
 * SetUp pairs the colliders that have terrain data with their starting heights; Deform then moves
 * the samples near a point, within limits taken from those starting heights, and tells the
 * collider which rectangle changed. Enabled deformers are kept in one shared list, where callers
 * can find them.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/deform.h"
#include "platform/engine/Reflection.h"

namespace engine {

ENGINE_REFLECT(GroundDeformer, Behaviour) {
    t.Field("radius", &GroundDeformer::radius);
    t.Field("maxDepth", &GroundDeformer::maxDepth);
    t.Field("softness", &GroundDeformer::softness);
}

namespace {
std::vector<GroundDeformer*>& Enabled() {
    static std::vector<GroundDeformer*> enabled;
    return enabled;
}
}  // namespace

const std::vector<GroundDeformer*>& GroundDeformer::All() {
    return Enabled();
}

void GroundDeformer::OnEnable() {
    Enabled().push_back(this);
}

void GroundDeformer::OnDisable() {
    std::erase(Enabled(), this);
}

void GroundDeformer::Start() {
    SetUp();
}

void GroundDeformer::SetUp() {
    // Runs once, from Start or from the first Deform if that comes earlier. A second run would
    // take dented heights as the authored ones.
    if (setUp_) return;
    setUp_ = true;
    for (TerrainCollider* c : gameObject()->GetComponents<TerrainCollider>()) Take(c);
    for (const auto& child : transform()->children())
        for (TerrainCollider* c : child->GetComponents<TerrainCollider>()) Take(c);
}

void GroundDeformer::Take(TerrainCollider* collider) {
    const TerrainData* shared = collider->terrainData.get();
    if (!shared) return;
    auto own = std::make_shared<TerrainData>();
    own->name = shared->name;
    own->heightmapResolution = shared->heightmapResolution;
    own->size = shared->size;
    own->heights = shared->heights;
    own->alphamapResolution = shared->alphamapResolution;
    own->textureIndices = shared->textureIndices;
    grounds_.push_back({collider, own->heights});
    collider->terrainData = std::move(own);
    collider->deformable = true;
}

void GroundDeformer::Deform(Vector3 worldPoint, Vector3 force) {
    SetUp();
    // Written as a negated test so that a NaN radius is turned away too.
    if (!(radius > 0.0f)) return;
    const float r2 = radius * radius;
    for (Ground& g : grounds_) {
        TerrainCollider* tc = g.collider.Get();
        if (!tc || !tc->isActiveAndEnabled() || !tc->terrainData) continue;
        TerrainData& d = *tc->terrainData;
        const int res = d.heightmapResolution;
        const size_t count = static_cast<size_t>(res) * static_cast<size_t>(res);
        if (res < 2 || d.heights.size() != count || g.authored.size() != count ||
            !(d.size.x > 0.0f) || !(d.size.z > 0.0f) || !(d.size.y > 0.0f))
            continue;
        // The field's own frame: corner at the object, heights along its up axis.
        const Quaternion toLocal = Quaternion::Inverse(tc->transform()->rotation());
        const Vector3 p = toLocal * (worldPoint - tc->transform()->position());
        // A share of size.y, like the heights: an upward part of -20 with softness 0.01 and size.y
        // 10 gives -0.02, which is 0.2 m down at the point.
        const float push = (toLocal * force).y * softness / d.size.y;
        const float dx = d.size.x / static_cast<float>(res - 1);
        const float dz = d.size.z / static_cast<float>(res - 1);
        // Bounds the samples within radius, cut to the grid: with dx 1, p.x 10.2 and radius 0.6,
        // ceil(9.6) and floor(10.8) leave column 10 alone.
        const int x0 = std::max(0, static_cast<int>(std::ceil((p.x - radius) / dx)));
        const int x1 = std::min(res - 1, static_cast<int>(std::floor((p.x + radius) / dx)));
        const int z0 = std::max(0, static_cast<int>(std::ceil((p.z - radius) / dz)));
        const int z1 = std::min(res - 1, static_cast<int>(std::floor((p.z + radius) / dz)));
        if (x0 > x1 || z0 > z1 || push == 0.0f) continue;
        const float depth = maxDepth / d.size.y;
        // Starts as an empty rectangle that grows around the changed samples; cx1 stays -1 if none
        // changes.
        int cx0 = res, cz0 = res, cx1 = -1, cz1 = -1;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t i =
                    static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x);
                float& h = d.heights[i];
                const float ox = static_cast<float>(x) * dx - p.x;
                const float oy = h * d.size.y - p.y;
                const float oz = static_cast<float>(z) * dz - p.z;
                // 1 at the point and 0 at radius, with the height difference counted in: 0.3 m
                // away with radius 0.6 gives 1 - 0.09 / 0.36 = 0.75, which squared scales the push
                // by about 0.56.
                const float w = 1.0f - (ox * ox + oy * oy + oz * oz) / r2;
                if (w <= 0.0f) continue;
                const float authored = g.authored[i];
                // Never below the field's floor either, so the collider keeps its height span.
                const float low = std::max(authored - depth, std::min(authored, 0.0f));
                // With authored 0.5 and depth 0.025, a full push of -0.02 takes h to 0.48, and a
                // second one stops at low, 0.475.
                const float next = std::clamp(h + push * w * w, low, authored);
                if (next == h) continue;
                h = next;
                cx0 = std::min(cx0, x);
                cx1 = std::max(cx1, x);
                cz0 = std::min(cz0, z);
                cz1 = std::max(cz1, z);
            }
        if (cx1 >= 0) tc->RefreshHeights(cx0, cz0, cx1, cz1);
    }
}

}  // namespace engine
