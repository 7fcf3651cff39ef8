#pragma once
// The widgets the workshop page tests build their pages from: a child object, a label, and a
// button with its image and its label.

#include <string>

#include "platform/engine.h"

namespace workshop_testing {

inline engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::Create(name, parent->transform());
}
inline engine::Text* Label(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::Text>();
}
inline engine::GameObject* ButtonNamed(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* b = Child(parent, name);
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>();
    Label(b, "Label");
    return b;
}

}  // namespace workshop_testing
