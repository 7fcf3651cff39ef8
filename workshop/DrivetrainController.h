#pragma once
// The side menu of the axle shop: the chosen item takes the active sprite, and while the first
// item is chosen the menu's title reads "CHANGE AXLE".

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class VehicleBuilder;

class DrivetrainController : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::Transform> sidebarParent;  // its children are the menu items
    std::shared_ptr<engine::Sprite> activeSidebarMenuSprite;
    std::shared_ptr<engine::Sprite> defaultSidebarMenuSprite;
    engine::Ref<engine::GameObject> titleMenu;  // with a label
    int i = 0;
    int selectedMenu = 0;

    void OnEnable() override;
    void ClickMenuItem();
    void RefreshSidebarMenu();
};
