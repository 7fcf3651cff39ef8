#pragma once
// Slides sub panels up and down and side panels in and out by playing named states on each
// panel's animator: "SlideUp" and "SlideDown" for sub panels, "SlideIn" and "SlideOut" for side
// panels. It remembers which it showed only until it is enabled again.

#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

class SlideBox : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> panels;
    bool slideInOnStart = true;
    std::vector<engine::Ref<engine::GameObject>> sidePanels;
    bool slideInOnStartSide = true;
    // When dismissed, the shown side panel first moves 200 units to the right.
    bool hideSidePanelsOnStart = false;

    // The animator played last.
    engine::Ref<engine::Animator> anim;
    // -1: none shown.
    int activePanel = -1;
    int activeSidePanel = -1;
    // The side panels' local positions when the box was enabled.
    std::vector<float> x_axis;
    std::vector<float> y_axis;

    void OnEnable() override;
    void OnDisable() override;

    void SwitchSubPanel(int i);
    void ShowSubPanel(int i);
    void HideSubPanel(int i);
    // A second press on the shown panel closes it; another panel replaces it.
    void SwitchSidePanel(int i);
    void ShowSidePanel(int i);
    void HideSidePanel(int i);
    void HideAllSidePanels();

private:
    void Play(engine::GameObject* panel, const char* state);
    void DismissSidePanel();
};
