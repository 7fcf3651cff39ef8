#pragma once
// Where each widget of the active canvases stands on the screen: rect transforms resolved
// against their parents, anchors and pivots, scaled from the reference size to the window. Pixels
// from the lower-left corner, as the engine's screen points.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace render {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(engine::Vector2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
    engine::Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class UiLayout {
public:
    // The size the pages are authored for; the window scales it keeping the aspect.
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    struct Entry {
        engine::GameObject* object = nullptr;
        UiRect rect;
    };

    // Every visible object under an enabled canvas, in drawing order (scene load order, then tree
    // order). An object without a rect transform fills its parent's rectangle.
    void Build(int width, int height);
    const std::vector<Entry>& entries() const { return entries_; }
    // Reference units to pixels.
    float scale() const { return scale_; }

    // The topmost object under the point that takes pointer events: an image, a control, or a
    // text inside a control. Null when there is none.
    engine::GameObject* Hit(engine::Vector2 point) const;
    // The object's rectangle as last built; null when it was not visible.
    const UiRect* RectOf(const engine::GameObject* object) const;

private:
    void Visit(engine::GameObject* go, const UiRect& parent);
    std::vector<Entry> entries_;
    float scale_ = 1.0f;
};

}  // namespace render
