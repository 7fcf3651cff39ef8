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

// Where a widget's laid-out rectangle is drawn: turned and shifted in the screen's plane,
// p' = (a x + b y + tx, c x + d y + ty). Widgets turn about their pivots with their parents.
struct UiTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool identity = true;

    // A turn of `radians` counter-clockwise about `origin`.
    static UiTransform Turn(Vector2 origin, float radians);
    Vector2 Apply(Vector2 p) const {
        if (identity) return p;
        return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
    }
    // The point of the laid-out plane that lands on `p`.
    Vector2 Unapply(Vector2 p) const;
    // This one after `first`.
    UiTransform After(const UiTransform& first) const;
};

class UiLayout {
public:
    // The size the pages are authored for; the window scales it keeping the aspect.
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    struct Entry {
        GameObject* object = nullptr;
        UiRect rect;           // as laid out, before any turn
        UiTransform toScreen;  // the turns of the object and its parents
        bool Covers(Vector2 p) const { return rect.Contains(toScreen.Unapply(p)); }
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

    // The topmost object under the point (turned widgets as drawn) that takes pointer events: an
    // image, a control, or a text inside a control. Null when there is none.
    GameObject* Hit(Vector2 point) const;
    // The object's rectangle as last built (before any turn); null when it was not visible.
    const UiRect* RectOf(const GameObject* object) const;
    const Entry* EntryOf(const GameObject* object) const;

    // Where a text's letters fall inside its rectangle: the window's font (DejaVu Sans) measured
    // by its advance widths, wrapped at the rectangle's width and placed by the alignment. Empty
    // text has no extent.
    static UiRect TextExtent(const Text& text, const UiRect& rect, float scale);

private:
    void Visit(GameObject* go, const UiRect& parent, const UiTransform& parentTurn);
    std::vector<Entry> entries_;
    float scale_ = 1.0f;
};

}  // namespace engine
