/*
 * Enabling the box forgets which panels were shown, records the side panels' positions, switches
 * the panels' animators off and then opens the first panel of each list where the flags ask for
 * it. Each show or hide ends in Play, which switches the panel's animator on again and starts the
 * named state. The index of the shown side panel decides whether a switch closes, replaces or
 * opens, and tells the dismissal on disable which panel to slide out.
 */
#include "workshop/SlideBox.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SlideBox, engine::Behaviour) {
    t.Field("panels", &SlideBox::panels);
    t.Field("slideInOnStart", &SlideBox::slideInOnStart);
    t.Field("sidePanels", &SlideBox::sidePanels);
    t.Field("slideInOnStartSide", &SlideBox::slideInOnStartSide);
    t.Field("hideSidePanelsOnStart", &SlideBox::hideSidePanelsOnStart);
    t.Field("anim", &SlideBox::anim).AtRunTime();
    t.Field("activePanel", &SlideBox::activePanel);
    t.Field("activeSidePanel", &SlideBox::activeSidePanel);
    t.Field("x_axis", &SlideBox::x_axis).AtRunTime();
    t.Field("y_axis", &SlideBox::y_axis).AtRunTime();
    t.Method("SwitchSubPanel", &SlideBox::SwitchSubPanel);
    t.Method("ShowSubPanel", &SlideBox::ShowSubPanel);
    t.Method("HideSubPanel", &SlideBox::HideSubPanel);
    t.Method("SwitchSidePanel", &SlideBox::SwitchSidePanel);
    t.Method("ShowSidePanel", &SlideBox::ShowSidePanel);
    t.Method("HideSidePanel", &SlideBox::HideSidePanel);
    t.Method("HideAllSidePanels", &SlideBox::HideAllSidePanels);
}

namespace {

// An index outside the list gives null, just as an empty entry does, and Play ignores a null
// panel.
engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(i)].Get();
}

}  // namespace

void SlideBox::OnEnable() {
    activePanel = -1;
    activeSidePanel = -1;
    x_axis.clear();
    y_axis.clear();
    // The positions are recorded before the switch calls at the end, because ShowSidePanel writes
    // them back to the panel it opens.
    for (auto& side : sidePanels) {
        // A missing panel keeps its place in the lists, so indices still match.
        const engine::Vector3 p = side ? side->transform()->localPosition() : engine::Vector3();
        x_axis.push_back(p.x);
        y_axis.push_back(p.y);
    }
    // An animator stays off until Play needs it, so a panel that was never asked for does not
    // start a state by itself.
    for (const auto* list : {&panels, &sidePanels})
        for (auto& panel : *list)
            if (panel)
                if (auto* animator = panel->GetComponent<engine::Animator>())
                    animator->SetEnabled(false);
    if (slideInOnStart && !panels.empty()) SwitchSubPanel(0);
    if (slideInOnStartSide && !sidePanels.empty()) SwitchSidePanel(0);
}

void SlideBox::OnDisable() {
    DismissSidePanel();
}

// A missing panel or one without an animator changes nothing, and `anim` keeps the animator played
// before. Enabling comes before playing because OnEnable switched the animators off.
void SlideBox::Play(engine::GameObject* panel, const char* state) {
    if (!panel) return;
    auto* animator = panel->GetComponent<engine::Animator>();
    if (!animator) return;
    animator->SetEnabled(true);
    anim = animator;
    animator->Play(state);
}

void SlideBox::SwitchSubPanel(int i) {
    if (activePanel < 0)
        ShowSubPanel(i);
    else
        HideSubPanel(activePanel);
}

void SlideBox::ShowSubPanel(int i) {
    activePanel = i;
    Play(At(panels, i), "SlideUp");
}

void SlideBox::HideSubPanel(int i) {
    Play(At(panels, i), "SlideDown");
}

void SlideBox::SwitchSidePanel(int i) {
    if (activeSidePanel >= 0) {
        // The index is copied because HideSidePanel sets activeSidePanel to -1. With panel 1
        // shown, a call with 1 slides it out and returns, while a call with 2 slides 1 out and
        // then 2 in.
        const int shown = activeSidePanel;
        HideSidePanel(shown);
        if (shown == i) return;
    }
    ShowSidePanel(i);
}

void SlideBox::ShowSidePanel(int i) {
    engine::GameObject* panel = At(sidePanels, i);
    // An index outside the list leaves activeSidePanel as it was; an empty entry inside it still
    // counts as shown.
    if (i < 0 || i >= static_cast<int>(sidePanels.size())) return;
    activeSidePanel = i;
    const auto k = static_cast<size_t>(i);
    if (panel && k < x_axis.size() && k < y_axis.size()) {
        // Only x and y come from the record; z stays as the panel has it now.
        engine::Vector3 p = panel->transform()->localPosition();
        p.x = x_axis[k];
        p.y = y_axis[k];
        panel->transform()->SetLocalPosition(p);
    }
    Play(panel, "SlideIn");
}

void SlideBox::HideSidePanel(int i) {
    if (i < 0 || i >= static_cast<int>(sidePanels.size())) return;
    activeSidePanel = -1;
    Play(At(sidePanels, i), "SlideOut");
}

void SlideBox::HideAllSidePanels() {
    for (int i = 0; i < static_cast<int>(sidePanels.size()); ++i) HideSidePanel(i);
}

void SlideBox::DismissSidePanel() {
    if (sidePanels.empty() || activeSidePanel < 0) return;
    // Copied for the same reason as in SwitchSidePanel: hiding clears the member.
    const int shown = activeSidePanel;
    engine::GameObject* panel = At(sidePanels, shown);
    const auto k = static_cast<size_t>(shown);
    if (hideSidePanelsOnStart && panel) {
        engine::Vector3 p = panel->transform()->localPosition();
        // The shift starts from the present x, so 50 becomes 250, while y returns to its recorded
        // value.
        p.x += 200.0f;
        if (k < y_axis.size()) p.y = y_axis[k];
        panel->transform()->SetLocalPosition(p);
    }
    HideSidePanel(shown);
}
