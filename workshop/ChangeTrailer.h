#pragma once
// The trailer page's trailer selector: browses the garage vehicle's trailers (entry 0 is no
// trailer), shows the browsed one behind the vehicle at once with the orbit camera on it, prices
// it against what the selected slot owns, and buys it.

#include <string>

#include "platform/engine/GameObject.h"

class Swivelview;
class VehicleBuilder;

class ChangeTrailer : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;  // of the garage vehicle; its trailer lists
    engine::Ref<::Swivelview> Swivelview;          // the orbit camera; its target follows
    engine::Ref<engine::Transform> vehicleParent;  // its first child is the garage vehicle
    std::string trailerTitle;
    // The first frame after enabling has run (here or through the page's controller).
    bool started = false;
    int active = 0;  // the browsed position in VehicleBuilder's trailers
    int price = 0;   // of the browsed trailer; 0 when owned or not for sale
    bool forSale = false;

    // The stored trailer of the selected slot becomes the browsed one.
    void OnEnable() override;
    // The first frame: RefreshTrailer, unless it ran already.
    void Update() override;
    void FirstFrame();

    // The title, the camera, the price, and the browsed trailer shown with its stored cargo.
    void RefreshTrailer();
    void ShowPrice();
    void ClickNext();
    void ClickPrevious();
    // Buy the browsed trailer (or choose it, when owned) and store it as the slot's trailer.
    void ClickInstallMoney();
    void ClickInstallGold();

    // The builder of the vehicle shown now: looked up again once the one held is gone or going.
    ::VehicleBuilder* Builder();
    int Count();
    // The browsed entry, or null when `active` lies outside the list.
    engine::Transform* Entry();

    // The purchase behind both; false when nothing was bought or chosen.
    bool Install(bool gold);
};
