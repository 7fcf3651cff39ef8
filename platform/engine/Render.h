#pragma once
// Rendering data as state: textures, materials as property bags, renderers, blend shapes,
// lights, lens flares, particles, line renderers, cameras, sky and ambient. Nothing is drawn.
//
// Assets load like any other resource (content/Resources/<path>.json, {"type": "Material", ...}).
// Small assets need no file each: a path "Thumbs/Horns/H3" with no file of its own is looked up
// as the entry "H3" of the folder's manifest, content/Resources/Thumbs/Horns/index.json:
//   {"H3": {"type": "Texture", "width": 128, "height": 128}, "H4": {...}}
// An entry holds exactly what the file would. A file wins over a manifest entry; a path found in
// neither names no resource (loading data that refers to it fails with the field named).
//
// A material in data:
//   {"type": "Material", "shader": "Custom/Paint",
//    "colors": {"_Color": "#FF0000"}, "floats": {"_BlendFactor": 0.5},
//    "textures": {"_DecalTex": {"texture": "Wraps/W1", "scale": [1, 1], "offset": [0, 0]}},
//    "keywords": ["_EMISSION"]}

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Object.h"

namespace engine {

struct RenderReflection;

class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
};

// A cube-map texture (reflection maps); it can stand wherever a texture can.
class Cubemap : public Texture {};

// A texture property of a material: the texture (possibly none) with its tiling and offset.
struct TextureProperty {
    std::shared_ptr<Texture> texture;
    Vector2 scale = Vector2::one();
    Vector2 offset;
};

// Values by property name, loaded from and printed as a JSON object {"_Name": value, ...}.
template <class V>
struct PropertyBag {
    std::map<std::string, V> values;
};

class Material : public Asset {
public:
    std::string shader;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // A property absent from every bag reads as clear colour, 0, no texture, scale (1, 1) and
    // offset (0, 0).
    bool HasProperty(const std::string& name) const;
    void SetColor(const std::string& name, Color c);
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    // Setting no texture keeps the property's scale and offset.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTextureScale(const std::string& name, Vector2 scale);
    Vector2 GetTextureScale(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vector2 offset);
    Vector2 GetTextureOffset(const std::string& name) const;

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;

    // An independent copy named "<name> (Instance)"; textures are shared, properties are not.
    std::shared_ptr<Material> Clone() const;

private:
    friend struct RenderReflection;
    PropertyBag<Color> colors_;
    PropertyBag<float> floats_;
    PropertyBag<TextureProperty> textures_;
    std::vector<std::string> keywords_;
};

// One material slot of a renderer: the material, and whether it is the renderer's own copy.
struct MaterialSlot {
    std::shared_ptr<Material> material;
    bool own = false;
};

// Renderers hold shared materials (assets) until one of materials() / material() is read: that
// slot is then replaced by the renderer's own copy, made once, so a change stays on this object.
// Instantiate shares the assets of shared slots and gives the copy its own copy of every slot
// that is the original's own copy (same name, independent values).
class Renderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    // The first slot's material; null when there is none.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    // Replaces the first slot (adds it when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    std::vector<std::shared_ptr<Material>> materials();
    // The first slot's own copy; null when there is no slot.
    std::shared_ptr<Material> material();
    // What materials() lists, handed to `fn` one by one without making the list.
    template <class Fn>
    void ForEachMaterial(Fn&& fn) {
        MakeOwnCopies();
        for (const MaterialSlot& s : slots_) fn(s.material);
    }

private:
    friend struct RenderReflection;
    void MakeOwnCopies();
    std::vector<MaterialSlot> slots_;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    // The weights take the new mesh's blend-shape count; weights of kept indices stay.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // Weights by blend-shape index of the mesh (not clamped). An index outside the mesh's blend
    // shapes is logged and ignored; reading one gives 0.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

private:
    friend struct RenderReflection;
    int BlendShapeCount() const { return mesh_ ? mesh_->blendShapeCount() : 0; }
    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;
};

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;  // "lightType" in data
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // degrees
};

class LensFlare : public Behaviour {
public:
    Color color = Color::white();
    float brightness = 1.0f;
};

// Playing is state only. A system plays only while active and enabled: disabling stops it, and
// with playOnAwake each enabling plays it.
class ParticleSystem : public Behaviour {
public:
    float startSize = 1.0f;
    Color startColor = Color::white();
    float emissionRate = 10.0f;  // particles a second
    bool playOnAwake = true;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
};

class LineRenderer : public Renderer {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color color = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin.
    void SetPositionCount(int count);
    // An index outside the points is logged and ignored; reading one gives (0, 0, 0).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }

private:
    friend struct RenderReflection;
    std::vector<Vector3> positions_;
};

struct SleepTimeout {
    // The screen never dims or sleeps.
    static constexpr int NeverSleep = -1;
    // The device's own setting; the value after a reset.
    static constexpr int SystemSetting = -2;
};

// The pixel size of the screen the cameras render to; 1920 x 1080 after a reset.
class Screen {
public:
    static int width();
    static int height();
    // Sizes below one pixel are taken as one.
    static void SetResolution(int width, int height);
    // Seconds without input before the screen dims, or one of SleepTimeout's values.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

// A perspective camera at its object's pose (left-handed, Y up, looking along +Z). Screen points
// are pixels from the lower-left corner.
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // What the picture is cleared to where nothing is drawn.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    int pixelWidth() const { return Screen::width(); }
    int pixelHeight() const { return Screen::height(); }
    float aspect() const;

    // From the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    // x and y in pixels; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
};

// The scene-wide sky, ambient light and fog; kept across scene loads, defaults after a reset.
class RenderSettings {
public:
    // A scene whose data sets no ambient light has this one, and no sky.
    static constexpr Color kDefaultAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    static Color ambientLight();
    static void SetAmbientLight(Color c);
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> m);
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color c);
};

}  // namespace engine
