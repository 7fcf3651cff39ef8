/*
 * Flattens the tree of active widgets into a list of screen rectangles and answers pointer hits
 * from it. Build searches the scenes for enabled canvases, and Visit walks down from them,
 * resolving a rectangle against its parent's and chaining the turns. Entries are appended parent
 * first, which is drawing order, so Hit reads the list backwards. Rectangles stay unturned; the
 * turn is kept beside them and undone on the point when hit-testing. The list holds plain object
 * pointers from the last Build, so it must be rebuilt after the tree changes.
 */
#include "platform/engine/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

template <class T>
T* Enabled(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (!t || !c->IsAlive()) continue;
        // Only a Behaviour has an enabled switch; other components need just be alive. A disabled
        // one is passed over, so a second, enabled component of the same type is still found.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        return t;
    }
    return nullptr;
}

bool TakesPointer(const GameObject* go) {
    if (Enabled<Image>(go) || Enabled<PointerHandler>(go)) return true;
    if (!Enabled<Text>(go)) return false;
    // Starts at the parent: a label inside a control takes the pointer, while a free-standing text
    // lets it through to whatever lies beneath.
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        if (Enabled<Selectable>(t->gameObject())) return true;
    return false;
}

// DejaVu Sans's advance widths of the printable ASCII characters (from the space), in units of
// 1/2048 of the font size; other characters count as a capital.
constexpr int kAdvance[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr float kUnitsPerEm = 2048.0f;
// A font of 100 pixels thus gets lines about 116 pixels high.
constexpr float kLineSkip = 2384.0f / kUnitsPerEm;

// The width of a run of UTF-8 text, in font sizes.
float Advance(const std::string& text, size_t from, size_t to) {
    float units = 0;
    for (size_t i = from; i < to; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes add nothing, so a character of several bytes is counted once,
        // by its lead byte.
        if ((byte & 0xC0) == 0x80) continue;
        units += byte >= 32 && byte < 127 ? static_cast<float>(kAdvance[byte - 32]) : 1400.0f;
    }
    return units / kUnitsPerEm;
}

// The turn about the screen's normal of a widget's own rotation, counter-clockwise in radians.
float TurnOf(const Transform* t) {
    const Quaternion q = t->localRotation();
    // An exact zero makes Turn return the identity, which spares unturned widgets any rounding.
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
    const Vector3 x = q * Vector3::right();
    return std::atan2(x.y, x.x);
}

}  // namespace

UiTransform UiTransform::Turn(Vector2 origin, float radians) {
    UiTransform t;
    if (radians == 0.0f) return t;
    const float c = std::cos(radians), s = std::sin(radians);
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    // The shift that keeps the origin in place. With origin (10, 0) and a quarter turn, tx is 10
    // and ty is -10, so (10, 0) maps to itself.
    t.tx = origin.x - (c * origin.x - s * origin.y);
    t.ty = origin.y - (s * origin.x + c * origin.y);
    t.identity = false;
    return t;
}

Vector2 UiTransform::Unapply(Vector2 p) const {
    if (identity) return p;
    const float det = a * d - b * c;
    // Comparisons with NaN are false, so UiRect::Contains rejects this point and a collapsed
    // widget is not hit.
    if (det == 0.0f) return {std::nanf(""), std::nanf("")};
    const float x = p.x - tx, y = p.y - ty;
    return {(d * x - b * y) / det, (a * y - c * x) / det};
}

// Maps p to this(first(p)). Visit relies on that order: a widget turns about its own pivot in the
// unturned layout, then its parents' turns carry the result along.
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

UiRect UiRect::Intersect(const UiRect& o) const {
    const float left = std::max(x, o.x), right = std::min(x + w, o.x + o.w);
    const float bottom = std::max(y, o.y), top = std::min(y + h, o.y + o.h);
    if (right <= left || top <= bottom) return {left, bottom, 0, 0};
    return {left, bottom, right - left, top - bottom};
}

UiRect UiLayout::TextExtent(const Text& text, const UiRect& r, float scale) {
    const std::string& s = text.text;
    if (s.empty()) return {r.center().x, r.center().y, 0, 0};
    const float size = std::max(4.0f, std::round(static_cast<float>(text.fontSize) * scale));
    const float wrap = std::max(1.0f, r.w);
    // Wrapped at spaces (and line breaks) as the window's font wraps a text too wide for its
    // rectangle; a word wider than the rectangle stands on a line of its own.
    float widest = 0, line = 0;
    int lines = 1;
    size_t word = 0;
    // Runs one past the end so that the last word is closed as if a separator followed it.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != ' ' && s[i] != '\n') continue;
        const float w = Advance(s, word, i) * size;
        const float space = line > 0 ? Advance(" ", 0, 1) * size : 0.0f;
        // With a wrap of 100, a line of 60, a space of 5 and a word of 40 make 105, so the word
        // opens a new line. An empty line does not wrap, which keeps an overlong first word from
        // leaving a blank line above it.
        if (line > 0 && line + space + w > wrap) {
            widest = std::max(widest, line);
            line = w;
            ++lines;
        } else {
            line += space + w;
        }
        if (i < s.size() && s[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        word = i + 1;
    }
    widest = std::max(widest, line);
    const float height = static_cast<float>(lines) * kLineSkip * size;
    // Relies on the alignment values running row by row in threes: 5 gives column 2 and row 1.
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const float x = column == 0   ? r.x
                    : column == 1 ? r.x + (r.w - widest) * 0.5f
                                  : r.x + r.w - widest;
    // y grows upwards. Text taller than its rectangle overflows: 120 high, centred in 100, it
    // sticks out by 10 above and below.
    const float top = row == 0 ? r.y + r.h : row == 1 ? r.y + (r.h + height) * 0.5f : r.y + height;
    return {x, top - height, widest, height};
}

void UiLayout::Build(int width, int height) {
    entries_.clear();
    // The smaller ratio lets the reference page fit both ways: 1280 by 1024 gives 0.667 and 0.948,
    // hence 0.667.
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
                    entries_.push_back({go, screen, {}});
                    for (auto& child : go->transform()->children())
                        if (!child->isDestroyPending()) Visit(child.get(), screen, {});
                    // The search ends here on this branch: a canvas nested deeper goes through
                    // Visit like any other object. Below a disabled canvas the search goes on.
                    return;
                }
                for (auto& child : go->transform()->children())
                    if (!child->isDestroyPending()) self(self, child.get());
            };
            find(find, root);
        }
    }
}

void UiLayout::Visit(GameObject* go, const UiRect& parent, const UiTransform& parentTurn) {
    if (!go->activeInHierarchy()) return;
    UiRect rect = parent;
    Vector2 pivot = parent.center();
    if (auto* rt = go->GetComponent<RectTransform>()) {
        const float minX = parent.x + rt->anchorMin.x * parent.w;
        const float maxX = parent.x + rt->anchorMax.x * parent.w;
        const float minY = parent.y + rt->anchorMin.y * parent.h;
        const float maxY = parent.y + rt->anchorMax.y * parent.h;
        // The anchors' span is already in pixels; sizeDelta and anchoredPosition are in reference
        // units. With a parent 1000 wide at 0, anchors and pivot at 0.5, sizeDelta 200,
        // anchoredPosition 20 and scale 0.5, the width is 100, the pivot 510 and the left edge
        // 460.
        rect.w = std::max(0.0f, maxX - minX + rt->sizeDelta.x * scale_);
        rect.h = std::max(0.0f, maxY - minY + rt->sizeDelta.y * scale_);
        const float pivotX = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x * scale_;
        const float pivotY = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y * scale_;
        rect.x = pivotX - rect.w * rt->pivot.x;
        rect.y = pivotY - rect.h * rt->pivot.y;
        pivot = {pivotX, pivotY};
    }
    const UiTransform turn = parentTurn.After(UiTransform::Turn(pivot, TurnOf(go->transform())));
    entries_.push_back({go, rect, turn});
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) Visit(child.get(), rect, turn);
}

GameObject* UiLayout::Hit(Vector2 point) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->Covers(point) && TakesPointer(it->object)) return it->object;
    return nullptr;
}

// The result points into entries_, so it holds only until the next Build.
const UiRect* UiLayout::RectOf(const GameObject* object) const {
    const Entry* e = EntryOf(object);
    return e ? &e->rect : nullptr;
}

const UiLayout::Entry* UiLayout::EntryOf(const GameObject* object) const {
    for (const Entry& e : entries_)
        if (e.object == object) return &e;
    return nullptr;
}

}  // namespace engine
