/*
 * Flattens the trees of the active canvases into a list of screen rectangles and answers queries
 * from it. Build empties the list, sets the scale and walks each active root down to its canvases;
 * from there Visit resolves every rectangle against its parent's and adds the parent before its
 * children. Hit and RectOf search only that list, so their rectangles are those of the last Build.
 */
#include "platform/render/UiLayout.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace render {

using namespace engine;

namespace {

template <class T>
T* Enabled(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (!t || !c->IsAlive()) continue;
        // A component that is not a Behaviour has no flag to test and counts as enabled.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        return t;
    }
    return nullptr;
}

bool TakesPointer(const GameObject* go) {
    if (Enabled<Image>(go) || Enabled<PointerHandler>(go)) return true;
    if (!Enabled<Text>(go)) return false;
    // Climbs from the parent to the root, so a label nested several levels inside a control still
    // counts.
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        if (Enabled<Selectable>(t->gameObject())) return true;
    return false;
}

}  // namespace

void UiLayout::Build(int width, int height) {
    entries_.clear();
    // The smaller ratio wins so the whole reference area fits: 1280 by 1024 gives min(0.667,
    // 0.948) = 0.667.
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
                if (auto* canvas = Enabled<Canvas>(go)) {
                    (void)canvas;
                    entries_.push_back({go, screen});
                    for (auto& child : go->transform()->children())
                        if (!child->isDestroyPending()) Visit(child.get(), screen);
                    // Visit has covered the whole subtree; searching on would add a nested
                    // canvas's objects twice.
                    return;
                }
                for (auto& child : go->transform()->children())
                    if (!child->isDestroyPending()) self(self, child.get());
            };
            find(find, root);
        }
    }
}

void UiLayout::Visit(GameObject* go, const UiRect& parent) {
    if (!go->activeInHierarchy()) return;
    UiRect rect = parent;
    if (auto* rt = go->GetComponent<RectTransform>()) {
        const float minX = parent.x + rt->anchorMin.x * parent.w;
        const float maxX = parent.x + rt->anchorMax.x * parent.w;
        const float minY = parent.y + rt->anchorMin.y * parent.h;
        const float maxY = parent.y + rt->anchorMax.y * parent.h;
        rect.w = std::max(0.0f, maxX - minX + rt->sizeDelta.x * scale_);
        rect.h = std::max(0.0f, maxY - minY + rt->sizeDelta.y * scale_);
        // With both anchors at 960, width 200, pivot 0.5, offset 100 and scale 1, the pivot lands
        // at 1060 and the left edge at 960.
        const float pivotX = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x * scale_;
        const float pivotY = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y * scale_;
        rect.x = pivotX - rect.w * rt->pivot.x;
        rect.y = pivotY - rect.h * rt->pivot.y;
    }
    entries_.push_back({go, rect});
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) Visit(child.get(), rect);
}

GameObject* UiLayout::Hit(Vector2 point) const {
    // Backwards, since later entries are drawn over earlier ones.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->rect.Contains(point) && TakesPointer(it->object)) return it->object;
    return nullptr;
}

// The pointer leads into entries_, so it holds only until the next Build.
const UiRect* UiLayout::RectOf(const GameObject* object) const {
    for (const Entry& e : entries_)
        if (e.object == object) return &e.rect;
    return nullptr;
}

}  // namespace render
