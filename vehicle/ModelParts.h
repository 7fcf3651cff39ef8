#pragma once
// Small look-ups over a vehicle model's tree shared by the builders. Internal to vehicle/.

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Helper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

namespace model_parts {

using TransformList = std::vector<engine::Ref<engine::Transform>>;

inline std::string Lower(std::string s) {
    return Helper::ToLower(std::move(s));
}

inline bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Whether `s` in lower case is `lower` / holds `lower`, as Lower(s) would say, without the copy.
inline char LowerChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
inline bool IsLower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (LowerChar(s[i]) != lower[i]) return false;
    return true;
}
inline bool ContainsLower(std::string_view s, std::string_view lower) {
    for (size_t i = 0; i + lower.size() <= s.size(); ++i)
        if (IsLower(s.substr(i, lower.size()), lower)) return true;
    return false;
}

// A number from outside (store, preview, another player) outside a list shows the first entry.
inline int InList(int n, size_t size) {
    return n >= 0 && static_cast<size_t>(n) < size ? n : 0;
}

template <class T>
T At(const std::vector<T>& list, size_t k, T fallback) {
    return k < list.size() ? list[k] : fallback;
}

inline void Show(engine::Transform* t, bool show) {
    if (t) t->gameObject()->SetActive(show);
}

inline std::vector<engine::Transform*> Children(engine::Transform* t) {
    std::vector<engine::Transform*> out;
    for (int i = 0; t && i < t->childCount(); ++i) out.push_back(t->GetChild(i));
    return out;
}

inline engine::Transform* Get(const TransformList& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// The first material of a renderer on `t`, as the renderer's own copy.
inline std::shared_ptr<engine::Material> FirstMaterial(engine::Transform* t) {
    if (!t) return nullptr;
    auto* r = t->gameObject()->GetComponent<engine::Renderer>();
    return r ? r->material() : nullptr;
}

inline std::shared_ptr<engine::Material> FirstSkinnedMaterial(engine::Transform* t) {
    if (!t) return nullptr;
    auto* r = t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    return r ? r->material() : nullptr;
}

// Calls fn(material) for the own copies of the materials of `t`'s renderer whose names contain
// `part`, as MaterialsNamed lists them.
template <class Fn>
void ForEachMaterialNamed(engine::Transform* t, std::string_view part, Fn&& fn) {
    if (!t) return;
    auto* r = t->gameObject()->GetComponent<engine::Renderer>();
    if (!r) return;
    r->ForEachMaterial([&](const std::shared_ptr<engine::Material>& m) {
        if (m && m->name.find(part) != std::string::npos) fn(m);
    });
}

// Own copies of the materials of `t`'s renderer whose names contain `part`.
inline std::vector<std::shared_ptr<engine::Material>> MaterialsNamed(engine::Transform* t,
                                                                     const std::string& part) {
    std::vector<std::shared_ptr<engine::Material>> out;
    if (!t) return out;
    auto* r = t->gameObject()->GetComponent<engine::Renderer>();
    if (!r) return out;
    for (const auto& m : r->materials())
        if (m && Contains(m->name, part)) out.push_back(m);
    return out;
}

}  // namespace model_parts
