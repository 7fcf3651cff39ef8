/*
 * Turns the widget trees under the enabled canvases into a flat list of screen rectangles with
 * their rotations, and answers pointer queries from that list. Build clears the list, walks the
 * scenes in drawing order and hands each canvas's children to Visit, which places an object from
 * its parent's rectangle and then descends. Rectangles stay unrotated throughout; the accumulated
 * turn is kept beside them. Hit, RectOf and EntryOf read what the last Build left, so they lag
 * behind the scene until it runs again.
 */
#include "platform/render/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace render {

using namespace engine;

namespace {

// The first live T on the object. Only a Behaviour can be switched off, so a component of another
// kind counts as enabled.
template <class T>
T* Enabled(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (!t || !c->IsAlive()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        return t;
    }
    return nullptr;
}

// A text counts only with an enabled Selectable somewhere above it, so plain labels let the
// pointer through to what lies beneath.
bool TakesPointer(const GameObject* go) {
    if (Enabled<Image>(go) || Enabled<PointerHandler>(go)) return true;
    if (!Enabled<Text>(go)) return false;
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        if (Enabled<Selectable>(t->gameObject())) return true;
    return false;
}

// The turn about the screen's normal of a widget's own rotation, counter-clockwise in radians.
float TurnOf(const Transform* t) {
    const Quaternion q = t->localRotation();
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
    const Vector3 x = q * Vector3::right();
    return std::atan2(x.y, x.x);
}

}  // namespace

// The offset keeps `origin` in place: for (10, 0) and a quarter turn, tx = 10 and ty = -10, and
// (10, 0) maps to itself.
UiTransform UiTransform::Turn(Vector2 origin, float radians) {
    UiTransform t;
    if (radians == 0.0f) return t;
    const float c = std::cos(radians), s = std::sin(radians);
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    t.tx = origin.x - (c * origin.x - s * origin.y);
    t.ty = origin.y - (s * origin.x + c * origin.y);
    t.identity = false;
    return t;
}

Vector2 UiTransform::Unapply(Vector2 p) const {
    if (identity) return p;
    const float det = a * d - b * c;
    // NaN compares false with everything, so UiRect::Contains rejects the point of a collapsed
    // transform.
    if (det == 0.0f) return {std::nanf(""), std::nanf("")};
    const float x = p.x - tx, y = p.y - ty;
    return {(d * x - b * y) / det, (a * y - c * x) / det};
}

// The result applies `first`, then this one; swapping them would swing a child around the wrong
// point.
UiTransform UiTransform::After(const UiTransform& first) const {
    if (first.identity) return *this;
    if (identity) return first;
    UiTransform t;
    t.a = a * first.a + b * first.c;
    t.b = a * first.b + b * first.d;
    t.c = c * first.a + d * first.c;
    t.d = c * first.b + d * first.d;
    t.tx = a * first.tx + b * first.ty + tx;
    t.ty = c * first.tx + d * first.ty + ty;
    t.identity = false;
    return t;
}

void UiLayout::Build(int width, int height) {
    entries_.clear();
    // The tighter side decides: 1280 x 1024 gives min(0.667, 0.948) = 0.667. Anchors still span
    // the whole window, since `screen` is not scaled.
    scale_ = std::min(static_cast<float>(width) / kReferenceWidth,
                      static_cast<float>(height) / kReferenceHeight);
    const UiRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    for (Scene* scene : SceneManager::ScenesInDrawOrder()) {
        for (int r = 0; r < scene->rootCount(); ++r) {
            GameObject* root = scene->GetRoot(r);
            if (!root || !root->activeInHierarchy()) continue;
            // Canvases may sit anywhere in a tree; each fills the screen.
            auto find = [&](auto& self, GameObject* go) -> void {
                if (!go->activeInHierarchy()) return;
                // The search stops at an enabled canvas, so one nested in it is laid out by Visit
                // like any other object. Below a disabled canvas the search goes on.
                if (auto* canvas = Enabled<Canvas>(go)) {
                    (void)canvas;
                    entries_.push_back({go, screen, {}});
                    for (auto& child : go->transform()->children())
                        if (!child->isDestroyPending()) Visit(child.get(), screen, {});
                    return;
                }
                for (auto& child : go->transform()->children())
                    if (!child->isDestroyPending()) self(self, child.get());
            };
            find(find, root);
        }
    }
}

// With a 1920 x 1080 parent, scale 1, anchors and pivot at 0.5, sizeDelta (200, 50) and
// anchoredPosition (0, 100), the pivot lands on (960, 640) and the rectangle starts at (860, 615).
void UiLayout::Visit(GameObject* go, const UiRect& parent, const UiTransform& parentTurn) {
    if (!go->activeInHierarchy()) return;
    UiRect rect = parent;
    Vector2 pivot = parent.center();
    if (auto* rt = go->GetComponent<RectTransform>()) {
        const float minX = parent.x + rt->anchorMin.x * parent.w;
        const float maxX = parent.x + rt->anchorMax.x * parent.w;
        const float minY = parent.y + rt->anchorMin.y * parent.h;
        const float maxY = parent.y + rt->anchorMax.y * parent.h;
        rect.w = std::max(0.0f, maxX - minX + rt->sizeDelta.x * scale_);
        rect.h = std::max(0.0f, maxY - minY + rt->sizeDelta.y * scale_);
        const float pivotX = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x * scale_;
        const float pivotY = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y * scale_;
        rect.x = pivotX - rect.w * rt->pivot.x;
        rect.y = pivotY - rect.h * rt->pivot.y;
        pivot = {pivotX, pivotY};
    }
    const UiTransform turn = parentTurn.After(UiTransform::Turn(pivot, TurnOf(go->transform())));
    // Added before its children, so a parent is drawn beneath them and Hit, going backwards, meets
    // them first.
    entries_.push_back({go, rect, turn});
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) Visit(child.get(), rect, turn);
}

GameObject* UiLayout::Hit(Vector2 point) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->Covers(point) && TakesPointer(it->object)) return it->object;
    return nullptr;
}

// The pointer goes into entries_ and is valid only until the next Build.
const UiRect* UiLayout::RectOf(const GameObject* object) const {
    const Entry* e = EntryOf(object);
    return e ? &e->rect : nullptr;
}

const UiLayout::Entry* UiLayout::EntryOf(const GameObject* object) const {
    for (const Entry& e : entries_)
        if (e.object == object) return &e;
    return nullptr;
}

}  // namespace render
