#pragma once
// The trailer page (Trailers): a trailer tab and a cargo tab over the two selectors, one bill for
// the browsed trailer and cargo in money and in gold, and the two ways to pay. Browsing shows
// the choice on the garage vehicle and stores nothing; paying stores the trailer, then its cargo,
// and marks what was paid for owned, in one frame.
//
// The bill shows the total's gold (the total / 200, rounded down) but charges each item's gold
// on its own, each rounded down, so the charge may be a gold below the bill. It shows "OWNED"
// when nothing is left to pay, and "NOT FOR SALE" when the trailer or the load cannot be bought
// (a stored number past the lists, or an item its price list has no entry for); paying then
// does nothing.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class ChangeCargo;
class ChangeTrailer;

class TrailersController : public engine::Behaviour {
public:
    engine::Ref<::ChangeTrailer> ChangeTrailer;
    engine::Ref<::ChangeCargo> ChangeCargo;
    std::vector<engine::Ref<engine::Button>> buttons;  // the tabs: 0 trailer, 1 cargo
    std::shared_ptr<engine::Sprite> inactiveSprite, activeSprite;
    engine::Ref<engine::Text> optionTitle;  // the chosen tab's label
    engine::Ref<engine::Text> title;        // the browsed item's title
    engine::Ref<engine::Text> moneyPrice, goldPrice;
    int active = 0;  // the chosen tab
    int totalPrice = 0;
    bool forSale = false;  // both the trailer and the load can be had
    // Set when enabled; the first frame after it builds the page.
    bool canRefresh = false;

    static constexpr int kTrailerTab = 0;
    static constexpr int kCargoTab = 1;

    void OnEnable() override;
    // The first frame: the trailer, then its cargo, then the bill, in that order, so the bill
    // prices the load of the trailer shown.
    void Update() override;
    void SetStart();
    void RefreshButtons();
    void RefreshPrice();
    void RefreshTitle();
    void ClickButton(int option);
    void ClickNext();
    void ClickPrevious();
    void ClickInstallMoney();
    void ClickInstallGold();

private:
    void Browse(int direction);
    void Install(bool gold);
};
