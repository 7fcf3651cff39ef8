#pragma once
// The trailer page's cargo selector: browses the loads of the trailer it is handed (load 0 is no
// cargo), shows the browsed one on that trailer at once, prices it against what the selected
// slot owns for that trailer, and buys it.

#include <string>

#include "platform/engine/GameObject.h"

class Swivelview;
class TrailerBuilder;
class VehicleBuilder;

class ChangeCargo : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;  // of the garage vehicle
    // The browsed trailer's builder with its loads and prices; none for the no-trailer entry.
    engine::Ref<::TrailerBuilder> TrailerBuilder;
    engine::Ref<::Swivelview> Swivelview;
    engine::Ref<engine::Transform> vehicleParent;  // its first child is the garage vehicle
    std::string cargoTitle;
    bool started = false;  // as ChangeTrailer's
    int active = 0;        // the browsed position in TrailerBuilder's cargo
    int price = 0;         // of the browsed load; 0 when owned, not for sale or without a trailer
    bool forSale = false;
    int trailer = 0;  // the trailer position the cargo belongs to

    // The stored trailer and its stored cargo become the browsed ones.
    void OnEnable() override;
    void Update() override;
    void FirstFrame();

    // The trailer the loads belong to; a real trailer's stored cargo becomes the browsed one.
    void SetTrailer(int trailerPosition);
    // The title, the camera, the browsed load shown, and the price.
    void RefreshCargo();
    void ShowPrice();
    void ClickNext();
    void ClickPrevious();
    void ClickInstallMoney();
    void ClickInstallGold();

    ::VehicleBuilder* Builder();
    // The builder on trailer entry `position`, or null for the no-trailer entry or past the list.
    ::TrailerBuilder* TrailerAt(int position);
    // The purchase behind both; false when nothing was bought or chosen.
    bool Install(bool gold);

private:
    int Count() const;
};
