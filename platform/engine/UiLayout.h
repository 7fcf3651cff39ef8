#pragma once
// Where each widget of the active canvases stands on the screen: rect transforms resolved
// against their parents, anchors and pivots, scaled from the reference size to the screen. Pixels
// from the lower-left corner, as the engine's screen points. The window draws and hit-tests
// with it; without a display it lays the pages out all the same (at the reference size).

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Text;

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // The common part of two rectangles; zero-sized when they do not meet.
    UiRect Intersect(const UiRect& o) const;
    float area() const { return w * h; }
};

class UiLayout {
public:
    // The size the pages are authored for; the window scales it keeping the aspect.
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    struct Entry {
        GameObject* object = nullptr;
        UiRect rect;
    };

    // Every visible object under an enabled canvas, in drawing order (scene load order, then tree
    // order). An object without a rect transform fills its parent's rectangle.
    void Build(int width, int height);
    void BuildAtReferenceSize() {
        Build(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
    }
    const std::vector<Entry>& entries() const { return entries_; }
    // Reference units to pixels.
    float scale() const { return scale_; }

    // The topmost object under the point that takes pointer events: an image, a control, or a
    // text inside a control. Null when there is none.
    GameObject* Hit(Vector2 point) const;
    // The object's rectangle as last built; null when it was not visible.
    const UiRect* RectOf(const GameObject* object) const;

    // Where a text's letters fall inside its rectangle: the window's font (DejaVu Sans) measured
    // by its advance widths, wrapped at the rectangle's width and placed by the alignment. Empty
    // text has no extent.
    static UiRect TextExtent(const Text& text, const UiRect& rect, float scale);

private:
    void Visit(GameObject* go, const UiRect& parent);
    std::vector<Entry> entries_;
    float scale_ = 1.0f;
};

}  // namespace engine
