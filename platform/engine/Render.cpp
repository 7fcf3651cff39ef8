/*
 * Keeps render data as plain state; nothing here draws. A material stores values by name in three
 * bags, and a renderer holds slots pointing at shared materials until material() or materials()
 * swaps in clones it owns, a distinction that copying and saving a slot also respect. Screen and
 * RenderSettings read and write one static RenderState, which an engine reset puts back to its
 * defaults. Cameras take their pixel size from that same state, so a resolution change alters
 * every camera's projection at once. The registrations at the end bind these types to the field
 * names used in content files.
 */
#include "platform/engine/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace engine {

// ---------------- Material ----------------

namespace {
// Returns a pointer into the map, or null for an absent name. Looking up with find rather than
// operator[] keeps the getters from adding entries, which would change what HasProperty answers.
template <class V>
const V* FindProperty(const PropertyBag<V>& bag, const std::string& name) {
    auto it = bag.values.find(name);
    return it == bag.values.end() ? nullptr : &it->second;
}
}  // namespace

bool Material::HasProperty(const std::string& name) const {
    // A name counts whatever its value: a texture property created by SetTextureScale alone is
    // present although its texture is null.
    return FindProperty(colors_, name) || FindProperty(floats_, name) ||
           FindProperty(textures_, name);
}

void Material::SetColor(const std::string& name, Color c) {
    colors_.values[name] = c;
}

Color Material::GetColor(const std::string& name) const {
    const Color* c = FindProperty(colors_, name);
    return c ? *c : Color::clear();
}

void Material::SetFloat(const std::string& name, float v) {
    floats_.values[name] = v;
}

float Material::GetFloat(const std::string& name) const {
    const float* v = FindProperty(floats_, name);
    return v ? *v : 0.0f;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    // operator[] creates a missing entry with default scale and offset, so texture, scale and
    // offset can be set in any order without disturbing one another.
    textures_.values[name].texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const TextureProperty* p = FindProperty(textures_, name);
    return p ? p->texture : nullptr;
}

void Material::SetTextureScale(const std::string& name, Vector2 scale) {
    textures_.values[name].scale = scale;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    const TextureProperty* p = FindProperty(textures_, name);
    return p ? p->scale : Vector2::one();
}

void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
    textures_.values[name].offset = offset;
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    const TextureProperty* p = FindProperty(textures_, name);
    return p ? p->offset : Vector2::zero();
}

void Material::EnableKeyword(const std::string& keyword) {
    // Enabling twice leaves one entry, so the list behaves as a set that keeps insertion order.
    if (!IsKeywordEnabled(keyword)) keywords_.push_back(keyword);
}

void Material::DisableKeyword(const std::string& keyword) {
    std::erase(keywords_, keyword);
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Fields are copied one by one into a fresh Material, so a field added to the class must be added
// here too or clones will silently lose it.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>();
    copy->name = name + " (Instance)";
    copy->shader = shader;
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    copy->textures_ = textures_;
    copy->keywords_ = keywords_;
    return copy;
}

// ---------------- Renderer ----------------

void FieldTraits<MaterialSlot>::Load(const json& j, MaterialSlot& v, LoadContext& ctx) {
    // Data refers to a material as an asset, so the loaded slot starts out shared and is cloned
    // only when material() or materials() is called.
    FieldTraits<std::shared_ptr<Material>>::Load(j, v.material, ctx);
    v.own = false;
}

void FieldTraits<MaterialSlot>::Copy(MaterialSlot& dst, const MaterialSlot& src,
                                     const CopyContext&) {
    // An empty slot never counts as owned, which also keeps the Clone below from being reached
    // with a null material.
    dst.own = src.own && src.material;
    if (dst.own) {
        // The copy's own material starts from the original's values, under the same name.
        dst.material = src.material->Clone();
        // Clone adds a suffix, so without this line a copy of "Paint (Instance)" would be called
        // "Paint (Instance) (Instance)".
        dst.material->name = src.material->name;
    } else {
        dst.material = src.material;
    }
}

// A shared or empty slot is written as the plain asset reference. An owned one is written out with
// all its fields, because its values may have moved away from the asset's, with that reference
// stored under "name".
json FieldTraits<MaterialSlot>::Save(const MaterialSlot& v) {
    json name = FieldTraits<std::shared_ptr<Material>>::Save(v.material);
    if (!v.own || !v.material) return name;
    json out = detail::SaveStruct(TypeRegistry::Of<Material>(), v.material.get());
    out["name"] = std::move(name);
    return out;
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(slots_.size());
    for (const MaterialSlot& s : slots_) out.push_back(s.material);
    return out;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0].material;
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    // Clearing the slots also lets go of any owned copies; edits made to those do not carry over
    // to the new materials.
    slots_.clear();
    for (const auto& m : materials) slots_.push_back({m, false});
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (slots_.empty()) slots_.emplace_back();
    // Marks the slot as shared again, so the next material() call clones the new material. The
    // other slots keep what they hold.
    slots_[0] = {std::move(material), false};
}

namespace {
// Clones at most once per slot: the own flag makes later calls return at once, so repeated
// material() calls yield the same pointer and earlier edits survive. An empty slot stays shared.
void MakeOwn(MaterialSlot& slot) {
    if (slot.own || !slot.material) return;
    slot.material = slot.material->Clone();
    slot.own = true;
}
}  // namespace

void Renderer::MakeOwnCopies() {
    for (MaterialSlot& s : slots_) MakeOwn(s);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // Must run before the list is built, or callers would receive the shared assets and their
    // edits would reach every user of them.
    MakeOwnCopies();
    return sharedMaterials();
}

std::shared_ptr<Material> Renderer::material() {
    if (slots_.empty()) return nullptr;
    // Only the first slot is cloned; the rest stay shared until materials() or ForEachMaterial
    // touches them.
    MakeOwn(slots_[0]);
    return slots_[0].material;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Going from five shapes to three drops the last two weights, and growing appends zeros. A
    // null mesh counts as zero shapes, so it empties the list, and setting the old mesh again does
    // not bring the weights back.
    weights_.resize(static_cast<size_t>(BlendShapeCount()), 0.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const int count = BlendShapeCount();
    if (index < 0 || index >= count) {
        Debug::LogError(name() + ": SkinnedMeshRenderer has no blend shape " +
                        std::to_string(index) + " (it has " + std::to_string(count) + ")");
        return;
    }
    // weights_ is also filled directly through reflection, so it can be shorter than the mesh's
    // shape count. Growing it here keeps the write below in bounds.
    if (weights_.size() < static_cast<size_t>(count)) weights_.resize(count, 0.0f);
    weights_[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    // The last test covers a list shorter than the shape count: a weight not stored yet reads as
    // 0.
    if (index < 0 || index >= BlendShapeCount() || static_cast<size_t>(index) >= weights_.size())
        return 0.0f;
    return weights_[index];
}

// ---------------- particles, lines ----------------

void ParticleSystem::Play() {
    // A call while inactive or disabled is dropped, not remembered; enabling the system later
    // starts it only if playOnAwake is set.
    if (isActiveAndEnabled()) playing_ = true;
}

void ParticleSystem::OnEnable() {
    // Passes through Play's own check, so the component must already report itself active and
    // enabled when this runs.
    if (playOnAwake) Play();
}

void LineRenderer::SetPositionCount(int count) {
    // The clamp comes before the cast, since a negative int turned into size_t would ask for an
    // enormous list. Shrinking drops points from the end.
    positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError(name() + ": LineRenderer has no point " + std::to_string(index) +
                        " (it has " + std::to_string(positionCount()) + ")");
        return;
    }
    positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[index];
}

// ---------------- screen, cameras, settings ----------------

namespace {
// The initialisers below are the reset defaults: a setting added here with an initialiser is reset
// without further code.
struct RenderState {
    int screenWidth = 1920;
    int screenHeight = 1080;
    int sleepTimeout = SleepTimeout::SystemSetting;
    Color ambientLight = RenderSettings::kDefaultAmbientLight;
    std::shared_ptr<Material> skybox;
    bool fog = false;
    Color fogColor = Color::gray();
};
// Built on first use, so it can be called during static initialisation of other source files.
RenderState& State() {
    static RenderState state;
    return state;
}
// The variable exists only so that its initialiser runs at startup and registers the hook.
// Assigning a fresh RenderState also releases the skybox reference.
[[maybe_unused]] const bool kResetHook = [] {
    Engine::AddResetHook([] { State() = RenderState{}; });
    return true;
}();
}  // namespace

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
void Screen::SetResolution(int width, int height) {
    // At least one pixel each way keeps aspect() and the camera projections from dividing by zero.
    State().screenWidth = std::max(width, 1);
    State().screenHeight = std::max(height, 1);
}
int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Maps pixels to -1..1 on both axes, then scales by half the view's size at depth one. At 1920 x
// 1080 and 60 degrees, the centre (960, 540) gives local (0, 0, 1) and the corner (1920, 1080)
// gives about (1.026, 0.577, 1).
Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float nx = screenPoint.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ny = screenPoint.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    // Through the point on the plane one unit ahead of the camera.
    const Vector3 local{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    const Transform* t = transform();
    // local has z = 1, so multiplying by nearClipPlane puts the start exactly at that depth in
    // camera space.
    const Vector3 origin = t->TransformPoint(local * nearClipPlane);
    return Ray(origin, t->TransformDirection(local));
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Transform* t = transform();
    // Only rotation and position are undone, so the camera object's scale does not affect the
    // result.
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (worldPoint - t->position());
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point in the camera's own plane has no projection; keep it finite.
    const float depth = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
    // Dividing by depth gives perspective. For local (0, 1, 2) at 60 degrees and 1080 pixels high,
    // ny is about 0.866 and y about 1008. Behind the camera depth is negative and x and y come out
    // mirrored, so callers should check the sign of the returned z, which is the unadjusted
    // local.z.
    const float nx = local.x / (depth * tanHalf * aspect());
    const float ny = local.y / (depth * tanHalf);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

Camera* Camera::main() {
    // Searched afresh on each call, so a change of tag or enabled flag takes effect at once;
    // callers using it often may prefer to hold the result for the frame.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : go->GetComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

Color RenderSettings::ambientLight() {
    return State().ambientLight;
}
void RenderSettings::SetAmbientLight(Color c) {
    State().ambientLight = c;
}
std::shared_ptr<Material> RenderSettings::skybox() {
    return State().skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) {
    State().skybox = std::move(m);
}
bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool on) {
    State().fog = on;
}
Color RenderSettings::fogColor() {
    return State().fogColor;
}
void RenderSettings::SetFogColor(Color c) {
    State().fogColor = c;
}

// ---------------- registration ----------------

struct RenderReflection {
    // These overloads live in a struct that the classes befriend, since the registration bodies
    // below could not name private members themselves. The strings are the keys in content files:
    // LoadAsset rejects a key it finds no field for, so renaming one breaks existing data.
    static void Register(TypeBuilder<Material>& t) {
        t.Field("shader", &Material::shader);
        t.Field("colors", &Material::colors_);
        t.Field("floats", &Material::floats_);
        t.Field("textures", &Material::textures_);
        t.Field("keywords", &Material::keywords_);
    }
    static void Register(TypeBuilder<Renderer>& t) {
        // Registers the slots rather than bare materials, so loading, copying and saving go
        // through FieldTraits<MaterialSlot> and ownership is handled there.
        t.Field("sharedMaterials", &Renderer::slots_);
    }
    static void Register(TypeBuilder<SkinnedMeshRenderer>& t) {
        // The mesh first, so that a copy sizes the weights before taking them.
        t.Property<std::shared_ptr<Mesh>>("sharedMesh", &SkinnedMeshRenderer::sharedMesh,
                                          &SkinnedMeshRenderer::SetSharedMesh);
        t.Field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
    }
    static void Register(TypeBuilder<LineRenderer>& t) {
        t.Field("positions", &LineRenderer::positions_);
        t.Field("startWidth", &LineRenderer::startWidth);
        t.Field("endWidth", &LineRenderer::endWidth);
        t.Field("color", &LineRenderer::color);
    }
};

// Names follow the order of the enumerators; keep both lists in step.
ENGINE_ENUM_NAMES(LightType, "Directional", "Point", "Spot");

ENGINE_REFLECT(Texture, Asset) {
    t.Field("width", &Texture::width);
    t.Field("height", &Texture::height);
}
// Adds no fields of its own, but the registration lets data name the type and lets a Cubemap pass
// the type check where a Texture is wanted.
ENGINE_REFLECT(Cubemap, Texture) {}
ENGINE_REFLECT_STRUCT(TextureProperty) {
    t.Field("texture", &TextureProperty::texture);
    t.Field("scale", &TextureProperty::scale);
    t.Field("offset", &TextureProperty::offset);
}
ENGINE_REFLECT(Material, Asset) {
    RenderReflection::Register(t);
}
ENGINE_REFLECT(Renderer, Behaviour) {
    RenderReflection::Register(t);
}
ENGINE_REFLECT(MeshRenderer, Renderer) {}
ENGINE_REFLECT(SkinnedMeshRenderer, Renderer) {
    RenderReflection::Register(t);
}
ENGINE_REFLECT(Light, Behaviour) {
    t.Field("lightType", &Light::type);  // "type" names the component in data
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}
ENGINE_REFLECT(LensFlare, Behaviour) {
    t.Field("color", &LensFlare::color);
    t.Field("brightness", &LensFlare::brightness);
}
// playing_ is not registered, so playback is not part of the data; a loaded system starts through
// OnEnable.
ENGINE_REFLECT(ParticleSystem, Behaviour) {
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
}
ENGINE_REFLECT(LineRenderer, Renderer) {
    RenderReflection::Register(t);
}
ENGINE_REFLECT(Camera, Behaviour) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
