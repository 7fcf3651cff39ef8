#pragma once
// Draws the widgets of a UiLayout over the scene: images (colour, fill), texts (DejaVu through
// SDL_ttf, one texture per text kept while it does not change), buttons with a pressed tint,
// sliders, toggles, drop-downs with their open list, input fields with a caret; each turned with
// its rotation about its pivot, and with its parents'.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/UiLayout.h"
#include "platform/render/GlProgram.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Dropdown;
enum class TextAnchor;
}  // namespace engine

namespace render {

// The engine lays the widgets out; the window draws and hit-tests them there.
using engine::UiLayout;
using engine::UiRect;
using engine::UiTransform;

// What the front end knows of the pointer and the keyboard that changes how widgets look.
struct UiState {
    const engine::GameObject* pressed = nullptr;
    const engine::Dropdown* openDropdown = nullptr;
    bool caretVisible = true;
};

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // Needs a current GL context; false with a reason when the font or shaders fail.
    bool Init(std::string& error);
    void Draw(const UiLayout& layout, const UiState& state, int width, int height);

    // Row `index` of a drop-down's open list, below the drop-down.
    static UiRect ListRow(const UiRect& dropdown, int index);

    // The font file the texts are drawn with.
    static std::string FontPath();

private:
    struct TextKey {
        const void* owner;
        int slot;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const {
            return std::hash<const void*>()(k.owner) ^ static_cast<size_t>(k.slot * 7919);
        }
    };
    struct CachedText {
        std::string text;
        int pixelSize = 0;
        int wrap = 0;
        int align = 0;
        unsigned texture = 0;
        int width = 0, height = 0;
        int lastUsed = 0;
    };

    void DrawEntry(const UiLayout::Entry& e, const UiState& state, float scale);
    void Quad(const UiRect& r, engine::Color c);
    void FilledQuad(const UiRect& r, engine::Color c, int method, int origin, float amount,
                    bool clockwise);
    void Vertex(float x, float y, float u, float v, engine::Color c);
    void Text(const void* owner, int slot, const std::string& text, int fontSize,
              engine::TextAnchor alignment, const UiRect& r, engine::Color c, float scale,
              float* caretX = nullptr);
    void UseTexture(unsigned texture);
    void Flush();
    TTF_Font* Font(int pixelSize);
    void Prune();

    GlProgram program_;
    int uScreen_ = -1, uTextured_ = -1;
    unsigned vao_ = 0, vbo_ = 0;
    unsigned texture_ = 0;
    std::vector<float> batch_;
    UiTransform turn_;  // of the entry being drawn
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<TextKey, CachedText, TextKeyHash> texts_;
    int frame_ = 0;
    bool ttfStarted_ = false;
};

}  // namespace render
