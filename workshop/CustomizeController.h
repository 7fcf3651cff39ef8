#pragma once
// The customisation page: a sidebar of six menus (body mods, paint, rims, tires, windows,
// wraps), a strip of body-mod categories and a strip of parts, rims or tires along the bottom,
// the colour pickers, the metallic button and the front and rear tabs. Every choice goes into
// the preview (TempCustomize), shows on the garage vehicle at once and is priced again; the
// page never writes the store.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "vehicle/TempCustomize.h"

class FrontRearButtons;
class PositionCamera;
class SceneController;
class SlideBox;
class VehicleBuilder;

class CustomizeController : public engine::SceneSingleton<CustomizeController> {
public:
    // The bill's prices, in money.
    CustomizePrices prices;

    engine::Ref<::PositionCamera> PositionCamera;
    engine::Ref<::SlideBox> SlideBox;
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<::SceneController> SceneController;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::ColorPicker> colorPicker;      // the current body part's colour
    engine::Ref<engine::ColorPicker> colorPickerBody;  // the body paint
    engine::Ref<engine::ColorPicker> colorPickerRims;  // the rims of the current axle
    engine::Ref<engine::Transform> sidebarParent;      // child i opens menu i
    std::shared_ptr<engine::Sprite> activeSidebarMenuSprite;
    engine::Ref<engine::GameObject> tintedWindowsSliderHolder;
    engine::Ref<engine::Text> modText;
    engine::Ref<engine::Button> colorButton;
    engine::Ref<engine::Button> metallicButton;
    engine::Ref<engine::Text> titleMenu;
    engine::Ref<engine::Transform> frontRearHolder;  // child 0 the front tab, child 1 the rear

    // The strips: templates, holders, highlight colours and spacing.
    engine::Ref<engine::GameObject> optionItem;
    engine::Ref<engine::RectTransform> optionParent;
    engine::Color activeOptionColor = engine::Color::white();
    engine::Ref<engine::GameObject> partItem;
    engine::Ref<engine::RectTransform> partParent;
    engine::Color activePartColor = engine::Color::white();
    float pomakPos = 140.0f;
    float pomakPosPart = 60.0f;
    engine::Ref<engine::GameObject> newObj;
    int i = 0;

    engine::Ref<::VehicleBuilder> VehicleBuilder;
    int selectedMenu = 0;
    int activeMod = 0;
    int activePart = 0;
    engine::Ref<engine::Transform> currentPart;
    engine::Ref<engine::GameObject> frontLightsObject;
    bool activeFrontView = true;
    int activeFrontRims = 0, activeRearRims = 0;
    std::string currentColorFront, currentColorRear;
    int activeFrontTires = 0, activeRearTires = 0;
    bool buildNewParts = false, buildNewRims = false, buildNewTires = false;
    bool openWrapsScene = false, opened = false;
    int counter = 0;
    int maxCount = 10;
    std::shared_ptr<engine::Sprite> defaultSidebarMenuSprite;
    bool defaultSpriteTaken = false;

    // The item colours the strips use for what is not chosen.
    static constexpr engine::Color kNotChosen{0.03f, 0.058f, 0.1058f, 0.705f};
    static constexpr engine::Color kNotCurrent{0, 0, 0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ClickMenuItem(int s);
    void ClickMenuItem();
    void ClickColorButton(int panel);
    void ShowMod();
    void ShowPart();
    void ClickBodyMod(int index);
    void ClickPart(int part);
    void ClickRim(int rim);
    void ClickTire(int tire);
    void ClickFrontRims();
    void ClickRearRims();
    void ClickFrontTires();
    void ClickRearTires();
    void ClickMetallicButton();
    void RefreshMetallicButton();
    void SetBodyColor(engine::Color c);
    void SetColor(engine::Color c);
    void SetColorRims(engine::Color c);
    void RefreshColorRims();
    void DestroyAll();

    // ---- the strips ----
    void BuildMenuBodyMods();
    void BuildSubMenuBodyParts();
    void BuildSubMenuRims();
    void BuildSubMenuTires();
    void CreateOptionItem(const std::string& text, int orderIndex);
    void CreatePartItem(int price, int orderIndex, const std::string& partName);
    void CreatePartItemRims(int price, int orderIndex, const std::string& partName);
    void CreatePartItemTires(int price, int orderIndex, const std::string& partName);
    void RefreshBottomOptionMenu();
    void RefreshBottomPartMenu();
    void RefreshBottomRimsMenu();
    void RefreshBottomTiresMenu();
    std::shared_ptr<engine::Sprite> GetPartSprite(const std::string& name);
    std::shared_ptr<engine::Sprite> GetRimsSprite(const std::string& name);
    std::shared_ptr<engine::Sprite> GetTiresSprite(const std::string& name);
    static void StretchScrollHorizontal(engine::RectTransform* scroll, int totalItems, float pomak);
    void DestroyOptionItems();
    void DestroyPartItems();

    // The items the strips made and still hold; dying ones are gone from here at once.
    const std::vector<engine::Ref<engine::GameObject>>& OptionItems() const { return optionItems_; }
    const std::vector<engine::Ref<engine::GameObject>>& PartItems() const { return partItems_; }

private:
    TempCustomize* Preview() const;
    engine::Transform* Category(int index) const;
    int PreviewPart(int category) const;
    void RecomputeBill();
    // The holder's child count, the strip items still to leave included.
    bool PartHolderEmpty() const;
    engine::GameObject* MakeItem(engine::GameObject* original, engine::RectTransform* holder,
                                 float spacing, int orderIndex);
    void RelabelWheels(const char* frontKey, const char* rearKey, bool tires);
    void SetTabListeners(bool rims, bool tires);
    void SetCategoryColorButton();

    std::vector<engine::Ref<engine::GameObject>> optionItems_;
    std::vector<engine::Ref<engine::GameObject>> partItems_;
    int colorButtonListener_ = 0, metallicListener_ = 0;
    int frontTabListener_ = 0, rearTabListener_ = 0;
    engine::Ref<engine::Button> frontTab_, rearTab_;
};
