#pragma once
// The performance page: eight options for the vehicle the garage shows. Six are bought a stage
// at a time through the stage box (three engine-power options, grip, weight, durability); two
// are one-off swaps, the diesel engine and the snow tracks, which once bought switch on and off
// for free. Four bars show how far power, grip, weight and durability have been upgraded. The
// page stores only stages and flags; the vehicle takes them when it is built.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class SelectedVehicleSpawn;
class Suspension;

// What an option button sells: its type (0 to 7, the button's position on the page), the money
// price of its first stage or of the swap, and what each stage bought adds to it.
class PowerOptionValues : public engine::Behaviour {
public:
    int price = 0;
    int priceIncrement = 0;
    int value = 0;  // not read
    int type = 0;
};

class PowerUpgrade : public engine::Behaviour {
public:
    // The option types.
    static constexpr int kPowerOptions = 3;  // 0 to 2
    static constexpr int kGrip = 3;
    static constexpr int kWeight = 4;
    static constexpr int kDurability = 5;
    static constexpr int kDiesel = 6;
    static constexpr int kSnowTracks = 7;

    engine::Ref<::SelectedVehicleSpawn> SelectedVehicleSpawn;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::Slider> sliderPower, sliderGrip, sliderWeight, sliderDurability;
    engine::Ref<engine::GameObject> upgradeBox, upgradeBoxContainer;
    engine::Ref<engine::GameObject> staticBox, staticBoxContainer;
    engine::Ref<engine::Text> textTitle, textStage, textPriceMoney, textPriceGold;
    engine::Ref<engine::Text> textTitleStatic, textDescriptionStatic, textPriceMoneyStatic,
        textPriceGoldStatic;
    std::shared_ptr<engine::Sprite> normalButtonSprite, activeButtonSprite;
    std::vector<engine::Ref<engine::Button>> buttons;  // button i sells type i
    int active = 0;
    engine::Ref<engine::Button> activeButton;
    engine::Ref<PowerOptionValues> option;
    int maxUpgrades = 4;
    int previouslyActiveButton = 0;

    void Awake() override;
    void OnEnable() override;

    // A tap on an option button: the selected control's. With none selected, or one that sells
    // nothing, nothing happens.
    void ClickButon();
    void ClickButton(int button);
    void SetActive();
    void RefreshBox();
    void RefreshSliders();
    void ShowBox();
    void RefreshStaticBox();
    void ClickBuyMoney();
    void ClickBuyGold();
    // The garage vehicle destroyed and spawned again; the page goes on with the new copy.
    void ReinstantiateVehicle();

    // The garage vehicle the page works on: the copy the last respawn made, or else the first
    // child of vehicleParent that is not on its way out. Null when there is none.
    engine::GameObject* Vehicle() const;

private:
    void Buy(bool gold);
    void BuySwap(bool gold, int owned, int installed, int moneyPrice, int goldPrice,
                 void (*own)(int), void (*install)(int, int));
    int Stage(int type) const;
    engine::Text* LabelOf(int button) const;
    engine::Ref<engine::GameObject> vehicle_;
};
