/*
 * Draws the loaded scenes through the main camera with OpenGL. Draw runs the frame: it builds the
 * camera's matrices, collects the lights, draws meshes and terrain, then gathers effect quads and
 * blends them on top. Each stage walks the object tree and hands its results on through members
 * such as viewProj_, lights_ and effects_, so their order matters. Meshes become vertex buffers on
 * first use and are kept between frames. Init must succeed before the first Draw.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <cmath>

#include "platform/engine/Mesh.h"
#include "platform/engine/Render.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics.h"

namespace render {

using namespace engine;

namespace {

// Attributes 0, 1 and 2 follow the layout that Corner writes and Fill describes. vLocal carries
// the untransformed position, by which the fragment shader places its checker and mud, so both
// stay fixed to the object while it moves.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 tint;
uniform mat4 model;
uniform mat4 viewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
flat out vec3 vTint;
void main() {
    vTint = tint;
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    vLocal = position;
    vNormal = normalize(mat3(model) * normal);
    gl_Position = viewProj * world;
}
)";

// After the version line and the lights.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
flat in vec3 vTint;
uniform vec4 color;
uniform float metallic;
uniform vec3 cameraPos;
uniform int textured;
uniform vec2 texScale;
uniform vec2 texOffset;
uniform int dirty;
out vec4 outColor;
const vec3 mud = vec3(0.30, 0.22, 0.14);
void main() {
    vec3 n = normalize(vNormal);
    vec3 view = normalize(cameraPos - vWorld);
    if (dot(n, view) < 0.0) n = -n;
    vec3 base = color.rgb * vTint;
    if (textured == 1) {
        vec2 uv = (vLocal.xz + vLocal.y) * texScale + texOffset;
        float checker = mod(floor(uv.x * 4.0) + floor(uv.y * 4.0), 2.0);
        base *= mix(0.82, 1.0, checker);
    }
    if (dirty == 1) {
        // Splashes of mud, thickest low down, in blotches over the body.
        float blotch = sin(vLocal.x * 7.0 + vLocal.z * 3.0) * sin(vLocal.z * 5.0 - vLocal.y * 6.0);
        float low = clamp(1.0 - vLocal.y * 1.2, 0.0, 1.0);
        base = mix(base, mud, clamp(0.45 + 0.45 * low + 0.3 * blotch, 0.2, 0.95));
    }
    vec3 h = normalize(normalize(-sunDir) + view);
    float spec = metallic * pow(max(dot(n, h), 0.0), 48.0);
    outColor = vec4(base * SceneLight(vWorld, n) + sunColor * spec, color.a);
}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
uniform mat4 viewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = viewProj * vec4(position, 1.0);
}
)";

// Fades a quad from its centre outwards: uv (0.5, 0.5) gives full alpha, (0.75, 0.5) gives half,
// and the corners give none. Line ribbons carry (0.5, 0.5) at each vertex and so keep their full
// alpha across the width.
const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 outColor;
void main() {
    float fall = clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
    outColor = vec4(vColor.rgb, vColor.a * (vUv == vec2(0.5) ? 1.0 : fall));
}
)";

constexpr int kEffectFloats = 9;
// Metres a lens flare's glow stands out of its lamp towards the eye.
constexpr float kFlareLift = 0.15f;
// Position, normal and tint of a vertex.
constexpr int kMeshFloats = 9;

void Corner(std::vector<float>& out, Vector3 p, Vector3 n, Color c) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b});
}

// Column-major 4x4: translation, rotation and scale.
void Trs(Vector3 p, Quaternion q, Vector3 s, float* m) {
    // Each row of three in r is a column of the rotation matrix, the image of one axis. A quarter
    // turn about y (y = w = 0.7071) gives 0, 0, -1 for the first, so x turns to -z. The quaternion
    // must be of unit length.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    const float sc[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) m[c * 4 + row] = r[c * 3 + row] * sc[c];
        m[c * 4 + 3] = 0;
    }
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1;
}

// Computes a * b for column-major matrices, so b acts on a point first. Results are written while
// the inputs are still being read, so out must be neither a nor b.
void Multiply(const float* a, const float* b, float* out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = v;
        }
}

template <class T>
T* EnabledOn(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (t && c->IsAlive() && t->enabled()) return t;
    }
    return nullptr;
}

// Visits in scene order, then root order. That order decides which camera is found, which
// directional light becomes the sun and which other lights get a slot.
template <class Visit>
void ForEachActiveRoot(const Visit& visit) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (int r = 0; r < scene->rootCount(); ++r)
            if (GameObject* root = scene->GetRoot(r); root && root->activeInHierarchy())
                visit(root);
    }
}

// Camera::main's pick, found without building lists: the first enabled camera on an active object
// tagged "MainCamera", in scene and tree order.
Camera* MainCamera() {
    Camera* found = nullptr;
    // The lambda is handed itself as self because it cannot name itself in its own body. Once
    // found is set the remaining calls return at once, so the first match stands.
    auto walk = [&](auto& self, GameObject* go) -> void {
        if (found || !go->activeInHierarchy()) return;
        if (go->tag == "MainCamera")
            for (auto& c : go->components())
                if (auto* cam = dynamic_cast<Camera*>(c.get());
                    !found && cam && c->IsAlive() && cam->enabled())
                    found = cam;
        for (auto& child : go->transform()->children())
            if (!found && !child->isDestroyPending()) self(self, child.get());
    };
    ForEachActiveRoot([&](GameObject* root) { walk(walk, root); });
    return found;
}

}  // namespace

// Deletes GL objects, so the context that made them must still be current. The effect handles are
// tested because Init returns before making them when a shader fails to build.
SceneRenderer::~SceneRenderer() {
    auto release = [](auto& cache) {
        for (auto& [key, m] : cache) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteVertexArrays(1, &m.vao);
        }
    };
    release(meshes_);
    for (auto& [key, shaped] : shaped_) {
        glDeleteBuffers(1, &shaped.gpu.vbo);
        glDeleteVertexArrays(1, &shaped.gpu.vao);
    }
    if (effectVbo_) glDeleteBuffers(1, &effectVbo_);
    if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
}

bool SceneRenderer::Init(std::string& error) {
    // GLSL wants the version line first, and SceneLight must be declared before the main that
    // calls it, hence the order of the three pieces.
    const std::string fragment =
        std::string("#version 330 core\n") + kSceneLightGlsl + kLitFragment;
    if (!lit_.Build(kLitVertex, fragment.c_str(), error)) return false;
    if (!flat_.Build(kFlatVertex, kFlatFragment, error)) return false;
    if (!terrain_.Init(error)) return false;
    uModel_ = lit_.Uniform("model");
    uViewProj_ = lit_.Uniform("viewProj");
    uColor_ = lit_.Uniform("color");
    uMetal_ = lit_.Uniform("metallic");
    uCamera_ = lit_.Uniform("cameraPos");
    litLights_.Find(lit_);
    uTextured_ = lit_.Uniform("textured");
    uTexScale_ = lit_.Uniform("texScale");
    uTexOffset_ = lit_.Uniform("texOffset");
    uDirty_ = lit_.Uniform("dirty");
    uFlatViewProj_ = flat_.Uniform("viewProj");
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    // The vertex array records the buffer bound at the moment each pointer is set, so both binds
    // come first. In floats, position starts at 0, colour at 3 and uv at 7, with a stride of 36
    // bytes.
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const GLsizei stride = kEffectFloats * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(7 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glBindVertexArray(0);
    effects_.reserve(kEffectFloats * 6 * 2048);
    return true;
}

// The buffer made for an asset, made again when the asset is another one at the same address or
// its sizes changed; `build` fills scratch_ with its vertices.
template <class Key, class Build>
const SceneRenderer::GpuMesh* SceneRenderer::Cached(std::unordered_map<const Key*, GpuMesh>& cache,
                                                    const std::shared_ptr<Key>& asset, size_t sizeA,
                                                    size_t sizeB, const Build& build) {
    // The key is a bare address, which a new asset may reuse after the old one is freed. The weak
    // owner catches that: it has expired or locks to something else, and the entry is refilled
    // under the same GL names.
    GpuMesh& gpu = cache[asset.get()];
    if (gpu.vao && !gpu.owner.expired() && gpu.owner.lock() == asset && gpu.sizeA == sizeA &&
        gpu.sizeB == sizeB)
        return &gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
    }
    // scratch_ is shared by all builds, so it is emptied before the callback and read by Fill
    // straight after.
    scratch_.clear();
    build();
    Fill(gpu);
    gpu.owner = asset;
    gpu.sizeA = sizeA;
    gpu.sizeB = sizeB;
    return &gpu;
}

// Replaces the whole buffer with scratch_ and leaves this vertex array bound. Position, normal and
// tint lie at byte offsets 0, 12 and 24; one triangle is 27 floats and gives a count of 3.
void SceneRenderer::Fill(GpuMesh& gpu) {
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STATIC_DRAW);
    const GLsizei stride = kMeshFloats * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(i * 3 * sizeof(float)));
        glEnableVertexAttribArray(i);
    }
    gpu.count = static_cast<int>(scratch_.size() / kMeshFloats);
}

const SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    return Cached(meshes_, mesh, mesh->vertices.size(), mesh->triangles.size(),
                  [&] { BuildMesh(*mesh); });
}

// A skinned mesh with weighted blend shapes gets a buffer of its own, built again only when its
// weights change.
const SceneRenderer::GpuMesh* SceneRenderer::Shaped(const SkinnedMeshRenderer& skin,
                                                    const std::shared_ptr<Mesh>& mesh) {
    bool weighted = false;
    // A weight counts only when its shape has one delta for each vertex. With no such weight the
    // renderer shares the plain mesh's buffer.
    for (int i = 0; i < mesh->blendShapeCount(); ++i)
        if (skin.GetBlendShapeWeight(i) != 0.0f &&
            static_cast<size_t>(i) < mesh->blendShapeDeltas.size() &&
            mesh->blendShapeDeltas[static_cast<size_t>(i)].size() == mesh->vertices.size())
            weighted = true;
    if (!weighted) return Upload(mesh);
    ShapedMesh& shaped = shaped_[&skin];
    bool same = shaped.gpu.vao && shaped.mesh.lock() == mesh &&
                shaped.weights.size() == static_cast<size_t>(mesh->blendShapeCount());
    for (int i = 0; same && i < mesh->blendShapeCount(); ++i)
        same = shaped.weights[static_cast<size_t>(i)] == skin.GetBlendShapeWeight(i);
    // Stamped before the early return; otherwise a shape whose weights hold still would look
    // unused, and Draw would delete its buffer while it is on screen.
    shaped.lastUsed = frame_;
    if (same) return &shaped.gpu;
    shaped.mesh = mesh;
    shaped.weights.resize(static_cast<size_t>(mesh->blendShapeCount()));
    for (int i = 0; i < mesh->blendShapeCount(); ++i)
        shaped.weights[static_cast<size_t>(i)] = skin.GetBlendShapeWeight(i);
    // Starts from the mesh's own vertices each time, so changes of weight do not pile up. Weights
    // are percentages and shapes add up: a delta of 0.2 at weight 50 moves the vertex by 0.1.
    shaped.vertices = mesh->vertices;
    for (size_t s = 0; s < shaped.weights.size() && s < mesh->blendShapeDeltas.size(); ++s) {
        const auto& deltas = mesh->blendShapeDeltas[s];
        if (deltas.size() != shaped.vertices.size()) continue;
        const float w = shaped.weights[s] / 100.0f;
        for (size_t v = 0; v < deltas.size(); ++v)
            shaped.vertices[v] = shaped.vertices[v] + deltas[v] * w;
    }
    scratch_.clear();
    BuildTriangles(shaped.vertices, mesh->triangles);
    if (!shaped.gpu.vao) {
        glGenVertexArrays(1, &shaped.gpu.vao);
        glGenBuffers(1, &shaped.gpu.vbo);
    }
    Fill(shaped.gpu);
    return &shaped.gpu;
}

void SceneRenderer::BuildMesh(const Mesh& mesh) {
    BuildTriangles(mesh.vertices, mesh.triangles);
}

// Flat shading: each corner carries its face's normal.
void SceneRenderer::BuildTriangles(const std::vector<Vector3>& v, const std::vector<int>& t) {
    const int n = static_cast<int>(v.size());
    // Takes whole triples only, so one or two left-over indices are ignored, and a triangle with
    // an index outside the vertices is dropped. Corners are not shared: two triangles on four
    // vertices give six entries.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n)
            continue;
        const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
                      c = v[static_cast<size_t>(t[i + 2])];
        const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
        for (const Vector3& p : {a, b, c}) Corner(scratch_, p, normal, Color::white());
    }
}

void SceneRenderer::DrawTerrain(GameObject* go, const std::shared_ptr<TerrainData>& data) {
    if (!data) return;
    // The field lies along the world axes from its object's corner, as it collides.
    const int calls =
        terrain_.Draw(data, go->transform()->position(), viewProj_, cameraPos_, lights_);
    drawCalls_ += calls;
    // The terrain draws with a program of its own, and DrawMesh sets uniforms on the current one,
    // so lit_ is bound again. Its camera and light uniforms need no resending, as they belong to
    // the program object.
    if (calls) glUseProgram(lit_.id());
}

// Adds the lights of this object and its active descendants to lights_. Draw must reset lights_
// and sunFound_ first, since both decide here whether a light still finds a place.
void SceneRenderer::GatherLights(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components()) {
        auto* light = dynamic_cast<Light*>(c.get());
        if (!light || !c->IsAlive() || !light->enabled()) continue;
        const Vector3 forward = go->transform()->forward();
        const Color col = light->color * light->intensity;
        if (light->type == LightType::Directional) {
            if (!sunFound_) {
                lights_.sunDir = forward;
                lights_.sunColor = col;
                sunFound_ = 1;
            }
        } else if (lights_.spotCount < SceneLights::kMaxSpots) {
            const Vector3 p = go->transform()->position();
            // Takes the next slot in the packed arrays: slot 2 starts at float 8 in spotPos and at
            // float 6 in the arrays of three. Lights met once the slots are full are left out.
            const int i = lights_.spotCount++;
            const float pos[4] = {p.x, p.y, p.z, std::max(light->range, 0.01f)};
            const float dir[3] = {forward.x, forward.y, forward.z};
            const float colour[3] = {col.r, col.g, col.b};
            std::copy(pos, pos + 4, lights_.spotPos + i * 4);
            std::copy(dir, dir + 3, lights_.spotDir + i * 3);
            std::copy(colour, colour + 3, lights_.spotColor + i * 3);
            // The shader compares cosines, so a full angle of 60 degrees is stored as cos 30,
            // about 0.866. Point lights take -1, the cosine of a half angle of 180 degrees.
            lights_.spotCos[i] = light->type == LightType::Spot
                                     ? std::cos(light->spotAngle * 0.5f * Mathf::Deg2Rad)
                                     : -1.0f;
        }
    }
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) GatherLights(child.get());
}

// Needs lit_ in use with the frame's uniforms set. A skin goes through Shaped for its blend
// shapes, other meshes straight to Upload. Without a material the mesh is grey, untextured and
// without shine.
void SceneRenderer::DrawMesh(GameObject* go, const std::shared_ptr<Mesh>& mesh,
                             const Material* material, const SkinnedMeshRenderer* skin) {
    if (!mesh || mesh->triangles.empty()) return;
    const GpuMesh* gpu = skin ? Shaped(*skin, mesh) : Upload(mesh);
    if (!gpu->count) return;
    float model[16];
    const Transform* t = go->transform();
    Trs(t->position(), t->rotation(), t->lossyScale(), model);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model);
    const Color c = material ? material->color() : Color::gray();
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glUniform1f(uMetal_, material ? Mathf::Clamp01(material->GetFloat("_Metallic")) : 0.0f);
    // The shader does not sample the texture: having one turns on the checker, and only then are
    // scale and offset read.
    const bool textured = material && material->mainTexture();
    glUniform1i(uTextured_, textured ? 1 : 0);
    if (textured) {
        const Vector2 s = material->GetTextureScale("_MainTex");
        const Vector2 o = material->GetTextureOffset("_MainTex");
        glUniform2f(uTexScale_, s.x, s.y);
        glUniform2f(uTexOffset_, o.x, o.y);
    }
    // The dirt the builder sets; the uniform is back to clean after the draw.
    const bool dirty = material && material->GetTexture("_DecalTex2");
    if (dirty) glUniform1i(uDirty_, 1);
    glBindVertexArray(gpu->vao);
    glDrawArrays(GL_TRIANGLES, 0, gpu->count);
    if (dirty) glUniform1i(uDirty_, 0);
    ++drawCalls_;
    triangles_ += gpu->count / 3;
}

void SceneRenderer::DrawObjects(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        // A component takes one branch only. The skinned test stands before the plain renderer's,
        // so a component that is both is drawn with its blend shapes.
        if (auto* terrain = dynamic_cast<TerrainCollider*>(c.get())) {
            if (terrain->enabled()) DrawTerrain(go, terrain->terrainData);
        } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(c.get())) {
            if (!skinned->enabled()) continue;
            DrawMesh(go, skinned->sharedMesh(), skinned->sharedMaterial().get(), skinned);
        } else if (auto* renderer = dynamic_cast<MeshRenderer*>(c.get())) {
            if (!renderer->enabled()) continue;
            auto* filter = go->GetComponent<MeshFilter>();
            if (filter) DrawMesh(go, filter->sharedMesh, renderer->sharedMaterial().get());
        }
    }
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) DrawObjects(child.get());
}

void SceneRenderer::Billboard(Vector3 centre, float size, Color c) {
    // Built from the camera's own axes, so the quad lies parallel to the picture; size is the full
    // width, of which each side takes half.
    const Vector3 r = cameraRight_ * (size * 0.5f), u = cameraUp_ * (size * 0.5f);
    const Vector3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vector3& p = corners[i];
        effects_.insert(effects_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, uv[i][0], uv[i][1]});
    }
}

void SceneRenderer::Effects(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        if (auto* line = dynamic_cast<LineRenderer*>(c.get()); line && line->enabled()) {
            const auto& points = line->positions();
            const size_t n = points.size();
            // A segment needs two points, so n - 1 is never zero in the divisions. Width runs by
            // point index, not by length: from 1 to 0 over three points it is 1, 0.5 and 0.
            for (size_t i = 0; i + 1 < n; ++i) {
                const float f0 = static_cast<float>(i) / static_cast<float>(n - 1);
                const float f1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
                const float w0 = Mathf::LerpUnclamped(line->startWidth, line->endWidth, f0);
                const float w1 = Mathf::LerpUnclamped(line->startWidth, line->endWidth, f1);
                const Vector3 a = points[i], b = points[i + 1];
                // Perpendicular to both the segment and the line from its midpoint to the eye,
                // which turns the ribbon's flat side to the viewer.
                const Vector3 side =
                    Vector3::Cross(b - a, cameraPos_ - (a + b) * 0.5f).normalized();
                const Vector3 q[4] = {a - side * (w0 * 0.5f), a + side * (w0 * 0.5f),
                                      b + side * (w1 * 0.5f), b - side * (w1 * 0.5f)};
                const Color col = line->color;
                for (int k : {0, 1, 2, 0, 2, 3})
                    effects_.insert(effects_.end(), {q[k].x, q[k].y, q[k].z, col.r, col.g, col.b,
                                                     col.a, 0.5f, 0.5f});
            }
        }
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps->isPlaying()) {
            // The engine keeps no particles; a few rising puffs stand for the emission.
            const Vector3 origin = go->transform()->position();
            const float t = Time::time();
            constexpr int kPuffs = 8;
            for (int i = 0; i < kPuffs; ++i) {
                // The clock alone gives each puff's age, which runs from 0 to 1 in about 1.43
                // seconds and starts over. Puffs are an eighth of a cycle apart: at time 0, puff 4
                // has age 0.5, halfway up and at half its alpha.
                const float age = std::fmod(t * 0.7f + static_cast<float>(i) / kPuffs, 1.0f);
                const float a = static_cast<float>(i) * 2.4f;
                const Vector3 p =
                    origin + Vector3{std::sin(a) * 0.15f, age * 1.2f, std::cos(a) * 0.15f} *
                                 std::max(ps->startSize, 0.2f);
                Color col = ps->startColor;
                col.a *= 1.0f - age;
                Billboard(p, ps->startSize * (0.5f + age), col);
            }
        }
    }
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) Effects(child.get());
}

// Draws everything gathered in effects_, then empties it for the next pass. Blending must already
// be enabled. Additive mode adds colour times alpha to the picture; the other mixes the two by
// alpha.
void SceneRenderer::FlushEffects(bool additive) {
    if (effects_.empty()) return;
    glUseProgram(flat_.id());
    glUniformMatrix4fv(uFlatViewProj_, 1, GL_FALSE, viewProj_);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effects_.size() * sizeof(float)),
                 effects_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effects_.size() / kEffectFloats));
    ++drawCalls_;
    effects_.clear();
}

void SceneRenderer::Draw(int width, int height) {
    drawCalls_ = 0;
    triangles_ = 0;
    terrain_.BeginFrame();
    // Shapes of renderers unseen for a while go, so removed vehicles leave nothing behind.
    constexpr int kShapeLifetime = 600;
    // Sweeps once in 600 frames, so an entry goes 601 to 1200 frames after its last use. One last
    // drawn in frame 650 is 550 old at frame 1200 and stays, then goes at 1800.
    if (++frame_ % kShapeLifetime == 0)
        for (auto it = shaped_.begin(); it != shaped_.end();) {
            if (frame_ - it->second.lastUsed <= kShapeLifetime) {
                ++it;
                continue;
            }
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            it = shaped_.erase(it);
        }
    glViewport(0, 0, width, height);
    camera_ = MainCamera();
    Color clear = camera_ ? camera_->backgroundColor : kNoCameraColor;
    if (camera_)
        if (auto sky = RenderSettings::skybox()) clear = sky->color();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera_) return;

    const Transform* ct = camera_->transform();
    cameraPos_ = ct->position();
    const Quaternion q = ct->rotation();
    cameraRight_ = q * Vector3::right();
    cameraUp_ = q * Vector3::up();
    float cameraWorld[16], view[16], proj[16] = {};
    // A scale of one keeps the camera's own scaling out, as the transposed inverse below holds
    // only for a rotation and a shift.
    Trs(cameraPos_, q, Vector3::one(), cameraWorld);
    // The inverse of a rigid pose: transposed rotation, rotated negative translation.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) view[c * 4 + r] = cameraWorld[r * 4 + c];
    view[3] = view[7] = view[11] = 0;
    // An unturned camera at z = -10 gets view[14] = 10, so a point at the origin lies 10 ahead of
    // it.
    for (int r = 0; r < 3; ++r)
        view[12 + r] =
            -(view[r] * cameraPos_.x + view[4 + r] * cameraPos_.y + view[8 + r] * cameraPos_.z);
    view[15] = 1;
    const float n = camera_->nearClipPlane, f = camera_->farClipPlane;
    const float focal = 1.0f / std::tan(camera_->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // Left-handed, looking along +z: depth maps near..far to -1..1.
    proj[0] = focal / aspect;
    proj[5] = focal;
    // With near 1 and far 100, the two depth terms are 101/99 and -200/99, and w is the view
    // depth. Depth 1 then gives -1 / 1 = -1, and depth 100 gives 100 / 100 = 1. The planes must
    // differ.
    proj[10] = (f + n) / (f - n);
    proj[11] = 1;
    proj[14] = -2 * f * n / (f - n);
    Multiply(proj, view, viewProj_);

    sunFound_ = 0;
    // Starting from the defaults gives a scene with no directional light the built-in sun and
    // drops the last frame's spots. It must come before the meshes and terrain read lights_.
    lights_ = SceneLights{};
    lights_.sunDir = lights_.sunDir.normalized();
    lights_.ambient = RenderSettings::ambientLight();
    ForEachActiveRoot([&](GameObject* root) { GatherLights(root); });

    // The last full frame ended with the depth test off and blending on, so the state is set
    // afresh. With culling off the backs of triangles are drawn too, lit by the normal the shader
    // turns towards the eye.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(lit_.id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj_);
    glUniform3f(uCamera_, cameraPos_.x, cameraPos_.y, cameraPos_.z);
    litLights_.Set(lights_);
    ForEachActiveRoot([&](GameObject* root) { DrawObjects(root); });
    triangles_ += terrain_.triangles();

    glEnable(GL_BLEND);
    // Effects are tested against depth but do not write it, so bodies hide them while overlapping
    // quads still blend with each other.
    glDepthMask(GL_FALSE);
    ForEachActiveRoot([&](GameObject* root) { Effects(root); });
    // Drawn before the flares are gathered, as both share effects_ but need different blending.
    FlushEffects(false);
    // Lens flares glow on top, added to what is behind them.
    ForEachActiveRoot([&](GameObject* root) {
        auto walk = [&](auto& self, GameObject* go) -> void {
            if (!go->activeInHierarchy()) return;
            if (auto* flare = EnabledOn<LensFlare>(go)) {
                Color c = flare->color;
                c.a = Mathf::Clamp01(flare->brightness);
                // A little towards the eye, off the lamp's own surface; the depth test hides it
                // behind the body.
                const Vector3 p = go->transform()->position();
                const Vector3 toEye = (cameraPos_ - p).normalized();
                // Alpha stops at 1 but the size keeps growing: brightness 1 gives a quad 1.2
                // across, brightness 2 gives 1.8.
                Billboard(p + toEye * kFlareLift, 0.6f + flare->brightness * 0.6f, c);
            }
            for (auto& child : go->transform()->children())
                if (!child->isDestroyPending()) self(self, child.get());
        };
        walk(walk, root);
    });
    FlushEffects(true);
    glDisable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on again before the next frame clears the
    // depth buffer.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace render
