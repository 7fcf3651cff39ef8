/*
 * Resets the side menu whenever the page is enabled: it finds the vehicle builder, returns to item
 * 0 and repaints the item sprites. A click runs the same repaint, which reads selectedMenu without
 * changing it, so the choice has to be in that field before ClickMenuItem is called.
 */
#include "workshop/DrivetrainController.h"

#include "platform/engine/Reflection.h"
#include "vehicle/VehicleBuilder.h"

ENGINE_REFLECT(DrivetrainController, engine::Behaviour) {
    t.Field("vehicleParent", &DrivetrainController::vehicleParent);
    t.Field("sidebarParent", &DrivetrainController::sidebarParent);
    t.Field("activeSidebarMenuSprite", &DrivetrainController::activeSidebarMenuSprite);
    // Taken from the first item when not given.
    t.Field("defaultSidebarMenuSprite", &DrivetrainController::defaultSidebarMenuSprite)
        .AtRunTime();
    t.Field("titleMenu", &DrivetrainController::titleMenu);
    t.Field("selectedMenu", &DrivetrainController::selectedMenu).AtRunTime();
    t.Method("ClickMenuItem", &DrivetrainController::ClickMenuItem);
}

void DrivetrainController::OnEnable() {
    VehicleBuilder = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
    selectedMenu = 0;
    // Has to come before the first repaint, which puts the active sprite on item 0. On later
    // enables the sprite is already held, so it is not read again from an item that may be
    // highlighted.
    if (!defaultSidebarMenuSprite && sidebarParent && sidebarParent->childCount() > 0)
        if (auto* image = sidebarParent->GetChild(0)->gameObject()->GetComponent<engine::Image>())
            defaultSidebarMenuSprite = image->sprite;
    ClickMenuItem();
}

void DrivetrainController::ClickMenuItem() {
    RefreshSidebarMenu();
    if (selectedMenu == 0 && titleMenu) {
        titleMenu->SetActive(true);
        if (auto* label = titleMenu->GetComponentInChildren<engine::Text>(true))
            label->text = "CHANGE AXLE";
    }
}

void DrivetrainController::RefreshSidebarMenu() {
    if (!sidebarParent) return;
    // An item without an Image is passed over but still takes up its index.
    for (i = 0; i < sidebarParent->childCount(); ++i)
        if (auto* image = sidebarParent->GetChild(i)->gameObject()->GetComponent<engine::Image>())
            image->sprite = i == selectedMenu ? activeSidebarMenuSprite : defaultSidebarMenuSprite;
}
