/*
 * Runs the customizing page: it builds the strips of categories, parts, rims and tires, writes
 * taps and picked colours into the temporary look held by TempCustomize, shows them on the garage
 * vehicle and has the bill recomputed. Nothing is bought here. Choosing a menu first clears the
 * strips, listeners and side panel of the previous one, then sets up its own. Strips that replace
 * others are requested by a flag and built in Update once the old items have left the holder. The
 * current category, part and axle end are shared state that handlers read at the moment of the
 * tap, so they must be set before a refresh.
 */
#include "workshop/CustomizeController.h"

#include <algorithm>
#include <cctype>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "vehicle/CameraRotation.h"
#include "vehicle/Price.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/FrontRearButtons.h"
#include "workshop/PartView.h"
#include "workshop/PositionCamera.h"
#include "workshop/SlideBox.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
namespace cn = customization;

ENGINE_REFLECT(CustomizeController, engine::Behaviour) {
    // The four price fields live in the nested prices struct but are bound under plain names of
    // the page, which is why these entries take two member pointers.
    t.Field("bodyPrice", &CustomizeController::prices, &CustomizePrices::bodyPrice);
    t.Field("priceBodyColor", &CustomizeController::prices, &CustomizePrices::priceBodyColor);
    t.Field("priceMetallicColor", &CustomizeController::prices,
            &CustomizePrices::priceMetallicColor);
    t.Field("rimsPrice", &CustomizeController::prices, &CustomizePrices::rimsPrice);
    t.Field("PositionCamera", &CustomizeController::PositionCamera);
    t.Field("SlideBox", &CustomizeController::SlideBox);
    t.Field("FrontRearButtons", &CustomizeController::FrontRearButtons);
    t.Field("SceneController", &CustomizeController::SceneController);
    t.Field("vehicleParent", &CustomizeController::vehicleParent);
    t.Field("colorPicker", &CustomizeController::colorPicker);
    t.Field("colorPickerBody", &CustomizeController::colorPickerBody);
    t.Field("colorPickerRims", &CustomizeController::colorPickerRims);
    t.Field("sidebarParent", &CustomizeController::sidebarParent);
    t.Field("activeSidebarMenuSprite", &CustomizeController::activeSidebarMenuSprite);
    t.Field("tintedWindowsSliderHolder", &CustomizeController::tintedWindowsSliderHolder);
    t.Field("modText", &CustomizeController::modText);
    t.Field("colorButton", &CustomizeController::colorButton);
    t.Field("metallicButton", &CustomizeController::metallicButton);
    t.Field("titleMenu", &CustomizeController::titleMenu);
    t.Field("frontRearHolder", &CustomizeController::frontRearHolder);
    t.Field("optionItem", &CustomizeController::optionItem);
    t.Field("optionParent", &CustomizeController::optionParent);
    t.Field("activeOptionColor", &CustomizeController::activeOptionColor);
    t.Field("partItem", &CustomizeController::partItem);
    t.Field("partParent", &CustomizeController::partParent);
    t.Field("activePartColor", &CustomizeController::activePartColor);
    t.Field("pomakPos", &CustomizeController::pomakPos);
    t.Field("pomakPosPart", &CustomizeController::pomakPosPart);
    t.Field("selectedMenu", &CustomizeController::selectedMenu).AtRunTime();
    t.Field("activeMod", &CustomizeController::activeMod).AtRunTime();
    t.Field("activePart", &CustomizeController::activePart).AtRunTime();
    t.Field("activeFrontView", &CustomizeController::activeFrontView).AtRunTime();
    t.Field("activeFrontRims", &CustomizeController::activeFrontRims).AtRunTime();
    t.Field("activeRearRims", &CustomizeController::activeRearRims).AtRunTime();
    t.Field("activeFrontTires", &CustomizeController::activeFrontTires).AtRunTime();
    t.Field("activeRearTires", &CustomizeController::activeRearTires).AtRunTime();
    t.Field("maxCount", &CustomizeController::maxCount);
    // ClickMenuItem is overloaded, so the cast picks the version that takes the menu's index.
    t.Method("ClickMenuItem",
             static_cast<void (CustomizeController::*)(int)>(&CustomizeController::ClickMenuItem));
    t.Method("ClickBodyMod", &CustomizeController::ClickBodyMod);
    t.Method("ClickPart", &CustomizeController::ClickPart);
    t.Method("ClickRim", &CustomizeController::ClickRim);
    t.Method("ClickTire", &CustomizeController::ClickTire);
    t.Method("ClickFrontRims", &CustomizeController::ClickFrontRims);
    t.Method("ClickRearRims", &CustomizeController::ClickRearRims);
    t.Method("ClickFrontTires", &CustomizeController::ClickFrontTires);
    t.Method("ClickRearTires", &CustomizeController::ClickRearTires);
    t.Method("ClickMetallicButton", &CustomizeController::ClickMetallicButton);
    t.Method("SetBodyColor", &CustomizeController::SetBodyColor);
    t.Method("SetColor", &CustomizeController::SetColor);
    t.Method("SetColorRims", &CustomizeController::SetColorRims);
    t.Method("DestroyAll", &CustomizeController::DestroyAll);
}

namespace {

// The preview reads the page's prices, and opens the not-enough dialog, through the shop.
[[maybe_unused]] const bool kShop = [] {
    // Registered during static initialization, before a page needs to exist. The functions
    // therefore look up the page and the gold scene when they are called. Prices come from the
    // live page, else from the page component on the linked object, else from a default
    // CustomizePrices.
    TempCustomize::SetShop({
        [](GameObject* link) {
            if (CustomizeController* page = CustomizeController::instance.Get())
                return page->prices;
            const CustomizeController* linked =
                link ? link->GetComponent<CustomizeController>() : nullptr;
            return linked ? linked->prices : CustomizePrices{};
        },
        [] {
            if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughMoney();
        },
        [] {
            if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughGold();
        },
    });
    return true;
}();

constexpr int kSnowTracksMessage = 3;
constexpr int kNotForThisKindMessage = 2;
constexpr int kWrapsPage = 8;
// The values double as child positions in the sidebar: ClickMenuItem highlights child k when k
// equals the selected menu, so kRims, which is 2, lights the third child. Reordering one side
// means reordering the other.
enum Menu { kBodyMods, kPaint, kRims, kTires, kWindows, kWraps };

std::string Lower(std::string s) {
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values other than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
using part_view::Title;

void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
template <class C>
void Show(const engine::Ref<C>& c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
// A part without a Price component costs 0, and CreatePartItem treats that as owned.
int PriceOf(const Transform* t) {
    const Price* p = t ? t->GetComponent<Price>() : nullptr;
    return p ? p->price : 0;
}
// Turns a position outside the list into null, so callers can pass an unchecked index and test
// only the result.
template <class List>
Transform* At(const List& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get()
                                                          : nullptr;
}
// Sets the picker without raising its change event. Otherwise filling in the stored colour would
// come back as a colour choice by the player.
void SetPicker(engine::ColorPicker* picker, const std::string& text) {
    if (picker) picker->SetColorWithoutNotify(Helper::StringToColor(text));
}
engine::Image* ImageOf(GameObject* item) {
    return item ? item->GetComponent<engine::Image>() : nullptr;
}
// The label of a part item: the first text among its children.
engine::Text* LabelOf(GameObject* item) {
    return item ? item->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

void CustomizeController::Awake() {
    SceneSingleton::Awake();
}

// Looked up on each call rather than kept, and null when there is no preview, so callers test the
// result.
TempCustomize* CustomizeController::Preview() const {
    return TempCustomize::instance.Get();
}

Transform* CustomizeController::Category(int index) const {
    return VehicleBuilder ? At(VehicleBuilder->bodyMods, index) : nullptr;
}

// Part 0 stands in when there is no preview or its list is shorter than the vehicle's. With parts
// {0, 2}, category 1 gives 2 and category 5 gives 0.
int CustomizeController::PreviewPart(int category) const {
    const TempCustomize* t = Preview();
    if (!t || category < 0 || static_cast<size_t>(category) >= t->look.bodyMods.size()) return 0;
    return t->look.bodyMods[static_cast<size_t>(category)];
}

void CustomizeController::RecomputeBill() {
    if (TempCustomize* t = Preview()) t->Refresh();
}

void CustomizeController::OnEnable() {
    // Clears a wraps request from an earlier visit along with its frame count, so that the page
    // does not leave again as soon as it opens.
    openWrapsScene = opened = false;
    counter = 0;
    VehicleBuilder = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
    activeMod = 0;
    TempCustomize* t = Preview();
    if (!t)
        activePart = 0;
    else if (!t->look.bodyMods.empty())
        activePart = t->look.bodyMods[0];
    // The page sets itself up without raising the pickers' events: opening it changes neither
    // the preview nor the bill.
    if (Category(activeMod)) ShowMod();
    // The page keeps its own copies of the wheel choices, because the strips take their highlight
    // and the rim colours their target from these. They have to start equal to the preview.
    if (t) {
        if (static_cast<size_t>(activeMod) < t->look.bodyModColors.size())
            SetPicker(colorPicker.Get(), t->look.bodyModColors[static_cast<size_t>(activeMod)]);
        if (!t->look.bodyColor.empty()) SetPicker(colorPickerBody.Get(), t->look.bodyColor);
        activeFrontRims = t->look.frontRims;
        activeRearRims = t->look.rearRims;
        activeFrontTires = t->look.frontTires;
        activeRearTires = t->look.rearTires;
    }
    // Empty means no rim colour was picked since the page opened, and RefreshColorRims then leaves
    // the preview's colours alone.
    currentColorFront.clear();
    currentColorRear.clear();
    activeFrontView = true;
    if (t && !t->look.frontRimsColor.empty())
        SetPicker(colorPickerRims.Get(), t->look.frontRimsColor);
    selectedMenu = kBodyMods;
    // The idle sprite is read from the first sidebar entry once, before ClickMenuItem first puts
    // the active sprite there. Reading it on a later opening could pick up the active sprite
    // instead.
    if (!defaultSpriteTaken && sidebarParent && sidebarParent->childCount() > 0) {
        if (engine::Image* image = ImageOf(sidebarParent->GetChild(0)->gameObject()))
            defaultSidebarMenuSprite = image->sprite;
        defaultSpriteTaken = true;
    }
    // Comes last because it acts on the selected menu and the state set above.
    ClickMenuItem();
}

void CustomizeController::OnDisable() {
    DestroyAll();
}

void CustomizeController::DestroyAll() {
    DestroyOptionItems();
    DestroyPartItems();
}

// Each flag waits until the part holder has no children, so new items never share the holder with
// those being destroyed. The flag is dropped before building, which makes each request run once.
void CustomizeController::Update() {
    if (buildNewParts && PartHolderEmpty()) {
        buildNewParts = false;
        BuildSubMenuBodyParts();
        // Selecting the part already in the preview changes no choice, but it brings the
        // highlight, the part on the vehicle and the bill into line with the new strip.
        ClickPart(PreviewPart(activeMod));
    }
    if (buildNewRims && PartHolderEmpty()) {
        buildNewRims = false;
        BuildSubMenuRims();
        const TempCustomize* t = Preview();
        // The wheel in the preview for the end shown is selected again. This also fills in the
        // labels, which the rim items are created without.
        if (t) ClickRim(activeFrontView ? t->look.frontRims : t->look.rearRims);
    }
    if (buildNewTires && PartHolderEmpty()) {
        buildNewTires = false;
        BuildSubMenuTires();
        const TempCustomize* t = Preview();
        if (t) ClickTire(activeFrontView ? t->look.frontTires : t->look.rearTires);
    }
    // The counter advances only while a request is pending. With maxCount 3 the scene changes on
    // the third Update after the tap, and opened keeps the following frames from asking again.
    if (openWrapsScene && !opened && ++counter >= maxCount) {
        opened = true;
        if (SceneController) SceneController->SwitchScene(kWrapsPage);
    }
}

bool CustomizeController::PartHolderEmpty() const {
    // A missing holder counts as empty, so a pending flag is still used up. MakeItem then creates
    // nothing.
    return !partParent || partParent->gameObject()->transform()->childCount() == 0;
}

// ---------------- menus ----------------

void CustomizeController::ClickMenuItem(int s) {
    // A refused menu returns before selectedMenu changes, so the page stays exactly as it was
    // behind the dialog.
    const ::Suspension* suspension =
        VehicleBuilder ? VehicleBuilder->GetComponent<::Suspension>() : nullptr;
    const auto refuse = [](int message) {
        if (Dialogs* dialogs = Dialogs::instance.Get()) {
            // The dialog is a shared instance, so its scene fields are reset in case an earlier
            // use left them set.
            dialogs->openSceneAfterClick = false;
            dialogs->sceneToOpen = 0;
            dialogs->ShowDialog(message, false);
        }
    };
    // While snow tracks are enabled, the rim and tire menus are closed to the player.
    if ((s == kRims || s == kTires) && VehicleBuilder && VehicleBuilder->tracksEnabled) {
        refuse(kSnowTracksMessage);
        return;
    }
    // ATVs, crawlers and side-by-sides get no window menu. Without a Suspension component the kind
    // is unknown and the menu opens.
    if (s == kWindows && suspension &&
        (suspension->isATV || suspension->isCrawler || suspension->isSxs)) {
        refuse(kNotForThisKindMessage);
        return;
    }
    selectedMenu = s;
    ClickMenuItem();
}

void CustomizeController::SetTabListeners(bool rims, bool tires) {
    // Removes just the two listeners this page added, by their ids, so those of others on the same
    // tabs survive. An id of 0 means none is attached.
    if (frontTab_ && frontTabListener_) frontTab_->onClick.RemoveListener(frontTabListener_);
    if (rearTab_ && rearTabListener_) rearTab_->onClick.RemoveListener(rearTabListener_);
    frontTabListener_ = rearTabListener_ = 0;
    frontTab_ = rearTab_ = nullptr;
    // Passing false twice is the way to detach only, as ClickMenuItem does before it sets up a
    // menu.
    if (!frontRearHolder || (!rims && !tires)) return;
    const auto tab = [&](int k) -> engine::Button* {
        return frontRearHolder->childCount() > k
                   ? frontRearHolder->GetChild(k)->GetComponent<engine::Button>()
                   : nullptr;
    };
    // The first child of the holder is the front tab and the second the rear one. A missing child
    // or button leaves that tab without a listener.
    frontTab_ = tab(0);
    rearTab_ = tab(1);
    // The choice between rims and tires is captured when the tabs are wired, so each change of
    // menu has to wire them again. If both were requested, rims would win.
    if (frontTab_)
        frontTabListener_ = frontTab_->onClick.AddListener(
            [this, rims] { rims ? ClickFrontRims() : ClickFrontTires(); });
    if (rearTab_)
        rearTabListener_ = rearTab_->onClick.AddListener(
            [this, rims] { rims ? ClickRearRims() : ClickRearTires(); });
}

void CustomizeController::ClickMenuItem() {
    if (sidebarParent) {
        for (int k = 0; k < sidebarParent->childCount(); ++k) {
            GameObject* b = sidebarParent->GetChild(k)->gameObject();
            engine::Image* image = ImageOf(b);
            if (!image) continue;
            // The selected entry gets the active sprite and the others the idle one, except that
            // an entry with "random" in its name, in any case, keeps its own.
            if (k == selectedMenu)
                image->sprite = activeSidebarMenuSprite;
            else if (Lower(b->name).find("random") == std::string::npos)
                image->sprite = defaultSidebarMenuSprite;
        }
    }
    DestroyOptionItems();
    DestroyPartItems();
    // A negative activeSidePanel means no panel is open. An open one belongs to the menu being
    // left and is closed.
    if (SlideBox && SlideBox->activeSidePanel >= 0)
        SlideBox->HideSidePanel(SlideBox->activeSidePanel);
    if (frontRearHolder) frontRearHolder->gameObject()->SetActive(false);
    Show(tintedWindowsSliderHolder.Get(), false);
    // The category's title belongs to the body mods; the other menus show their own.
    if (selectedMenu != kWraps) Show(modText, selectedMenu == kBodyMods);
    // These buttons serve several menus, and each menu adds its listener anew. Without this
    // removal one tap would also run the actions of menus opened before.
    if (colorButton) colorButton->onClick.RemoveAllListeners();
    if (metallicButton) metallicButton->onClick.RemoveAllListeners();
    SetTabListeners(false, false);

    const auto title = [&](const char* text) {
        if (!titleMenu) return;
        titleMenu->gameObject()->SetActive(true);
        titleMenu->text = text;
    };
    const auto colourButtonOpens = [&](int panel) {
        if (colorButton)
            colorButton->onClick.AddListener([this, panel] { ClickColorButton(panel); });
    };
    switch (selectedMenu) {
        case kBodyMods:
            Show(titleMenu, false);
            colourButtonOpens(0);
            Show(metallicButton, false);
            activeMod = 0;
            BuildMenuBodyMods();
            if (Category(activeMod)) {
                // This strip is built at once rather than through a flag. Its part is then
                // selected, which sets the highlight and the bill.
                BuildSubMenuBodyParts();
                ClickPart(PreviewPart(activeMod));
            }
            break;
        case kPaint:
            title("PAINT");
            Show(colorButton, false);
            Show(metallicButton, true);
            RefreshMetallicButton();
            if (metallicButton)
                metallicButton->onClick.AddListener([this] { ClickMetallicButton(); });
            if (SlideBox) SlideBox->ShowSidePanel(1);
            break;
        case kRims:
            title("RIMS");
            Show(colorButton, true);
            colourButtonOpens(2);
            Show(metallicButton, false);
            if (frontRearHolder) frontRearHolder->gameObject()->SetActive(true);
            SetTabListeners(true, false);
            // The strip itself waits for Update. ClickFrontRims sets the front end beforehand, so
            // the front list is the one built.
            buildNewRims = true;
            ClickFrontRims();
            break;
        case kTires:
            title("TIRES");
            Show(colorButton, false);
            Show(metallicButton, false);
            if (frontRearHolder) frontRearHolder->gameObject()->SetActive(true);
            SetTabListeners(false, true);
            // As with the rims, the flag defers the strip and the call below decides that it
            // starts with the front tires.
            buildNewTires = true;
            ClickFrontTires();
            break;
        case kWindows:
            title("WINDOWS");
            Show(colorButton, false);
            Show(metallicButton, false);
            Show(tintedWindowsSliderHolder.Get(), true);
            break;
        case kWraps:
            // Only a request: Update counts the frames and then switches the scene.
            openWrapsScene = true;
            break;
        default:
            break;
    }
}

void CustomizeController::ClickColorButton(int panel) {
    if (SlideBox) SlideBox->SwitchSidePanel(panel);
}

// ---------------- body mods ----------------

void CustomizeController::SetCategoryColorButton() {
    // The decision is made from the title on the label, not from the category, so the label must
    // be up to date. A category that takes no colour also loses an open side panel, as its picker
    // would have nothing to paint.
    const bool none = modText && part_view::TakesNoColour(modText->text);
    Show(colorButton, !none);
    if (none && SlideBox && SlideBox->activeSidePanel >= 0)
        SlideBox->HideSidePanel(SlideBox->activeSidePanel);
}

void CustomizeController::ShowMod() {
    Transform* category = Category(activeMod);
    if (!category) return;
    // The title goes first because SetCategoryColorButton and ShowPart read it back from this
    // label.
    if (modText) modText->text = Title(category->gameObject()->name);
    // A category without an angle leaves the camera where it is.
    if (const CameraRotation* angle = category->GetComponent<CameraRotation>())
        if (PositionCamera) PositionCamera->Click(angle->angle);
    SetCategoryColorButton();
    ShowPart();
}

void CustomizeController::ShowPart() {
    // Goes in with the objects shown so far and comes back with the new ones. Both are kept
    // because SetColor later paints exactly these.
    part_view::Shown shown{currentPart, frontLightsObject};
    part_view::ShowPart(Category(activeMod), activeMod, activePart, modText ? modText->text : "",
                        Preview(), VehicleBuilder.Get(), shown);
    currentPart = shown.currentPart;
    frontLightsObject = shown.frontLightsObject;
}

void CustomizeController::ClickBodyMod(int index) {
    // An index without a category is ignored before any state changes.
    if (!Category(index)) return;
    activeMod = index;
    DestroyPartItems();
    activePart = PreviewPart(index);
    RefreshBottomOptionMenu();
    // The old items were only just destroyed, so the new strip is left to Update. The vehicle and
    // camera follow at once through ShowMod.
    buildNewParts = true;
    ShowMod();
}

void CustomizeController::ClickPart(int part) {
    TempCustomize* t = Preview();
    activePart = part;
    // The choice enters the preview before the bill is recomputed, so the bill covers the new
    // part. The cast also turns a negative category into a huge index, which fails the test.
    if (t && static_cast<size_t>(activeMod) < t->look.bodyMods.size())
        t->look.bodyMods[static_cast<size_t>(activeMod)] = part;
    RefreshBottomPartMenu();
    ShowPart();
    RecomputeBill();
}

void CustomizeController::SetColor(Color c) {
    part_view::SetPartColor(c, activeMod, modText ? modText->text : "", Preview(),
                            {currentPart, frontLightsObject});
    RecomputeBill();
}

// ---------------- paint ----------------

void CustomizeController::ClickMetallicButton() {
    TempCustomize* t = Preview();
    if (!t) return;
    // Switches between 1 for metallic and 0 for mat; a value other than 0 goes to 0. The colour
    // itself is kept and applied again with the new finish.
    t->bodyColorMetallic = t->bodyColorMetallic == 0 ? 1 : 0;
    if (VehicleBuilder) VehicleBuilder->SetBodyColor(t->look.bodyColor, t->bodyColorMetallic);
    RefreshMetallicButton();
    RecomputeBill();
}

void CustomizeController::RefreshMetallicButton() {
    const TempCustomize* t = Preview();
    engine::Text* label = metallicButton ? LabelOf(metallicButton->gameObject()) : nullptr;
    // The label names what a tap will do, not the present state: a metallic body, stored as 1,
    // offers the mat colour.
    if (label)
        label->text = t && t->bodyColorMetallic == 1 ? "SET MAT COLOR" : "SET METALLIC COLOR";
}

void CustomizeController::SetBodyColor(Color c) {
    TempCustomize* t = Preview();
    if (!t) return;
    // The look stores colours as text, so the picked one is converted first. The finish chosen
    // earlier is passed along unchanged.
    t->look.bodyColor = Helper::ColorToString(c);
    if (VehicleBuilder) VehicleBuilder->SetBodyColor(t->look.bodyColor, t->bodyColorMetallic);
    RecomputeBill();
}

// ---------------- rims and tires ----------------

void CustomizeController::ClickRim(int rim) {
    // A rim is chosen for the end shown only. The index goes into the preview for the bill and
    // into the page's copy for the highlight and rim colour, and both are written before the
    // refreshes below.
    TempCustomize* t = Preview();
    if (!t) return;
    (activeFrontView ? t->look.frontRims : t->look.rearRims) = rim;
    (activeFrontView ? activeFrontRims : activeRearRims) = rim;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    RefreshBottomRimsMenu();
    RecomputeBill();
}

void CustomizeController::ClickTire(int tire) {
    // Works as ClickRim does, with the tire fields of the end shown. Writing only one of the two
    // copies would let highlight and preview drift apart.
    TempCustomize* t = Preview();
    if (!t) return;
    (activeFrontView ? t->look.frontTires : t->look.rearTires) = tire;
    (activeFrontView ? activeFrontTires : activeRearTires) = tire;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    RefreshBottomTiresMenu();
    RecomputeBill();
}

void CustomizeController::ClickFrontRims() {
    // The end is switched first because the relabelling picks its list, its highlight and its
    // ownership key by it. The items stay in place: a tap carries only a position, and ClickRim
    // applies it to the end shown at that time.
    activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    RefreshBottomRimsMenu();
}

void CustomizeController::ClickRearRims() {
    activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    RefreshBottomRimsMenu();
}

void CustomizeController::ClickFrontTires() {
    activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    RefreshBottomTiresMenu();
}

void CustomizeController::ClickRearTires() {
    // Set before the refresh, which would otherwise label the strip with the front tires' prices.
    activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    RefreshBottomTiresMenu();
}

void CustomizeController::SetColorRims(Color c) {
    TempCustomize* t = Preview();
    if (!t) return;
    const std::string text = Helper::ColorToString(c);
    if (activeFrontView) {
        // The colour is kept twice: in the preview for the bill and as the picked colour of this
        // end, which lets RefreshColorRims apply it again. The other end's colour is untouched.
        currentColorFront = t->look.frontRimsColor = text;
        if (VehicleBuilder) VehicleBuilder->SetFrontRimsColor(activeFrontRims, text);
    } else {
        currentColorRear = t->look.rearRimsColor = text;
        if (VehicleBuilder) VehicleBuilder->SetRearRimsColor(activeRearRims, text);
    }
    // Applies the colour once more and recomputes the bill, which this method does not do itself.
    RefreshColorRims();
}

void CustomizeController::RefreshColorRims() {
    TempCustomize* t = Preview();
    const std::string& picked = activeFrontView ? currentColorFront : currentColorRear;
    // Until a colour has been picked for this end there is nothing to apply, and the bill is left
    // alone too.
    if (!t || picked.empty()) return;
    if (activeFrontView) {
        t->look.frontRimsColor = picked;
        if (VehicleBuilder) VehicleBuilder->SetFrontRimsColor(activeFrontRims, picked);
    } else {
        t->look.rearRimsColor = picked;
        if (VehicleBuilder) VehicleBuilder->SetRearRimsColor(activeRearRims, picked);
    }
    RecomputeBill();
}

// ---------------- strips ----------------

GameObject* CustomizeController::MakeItem(GameObject* original, engine::RectTransform* holder,
                                          float spacing, int orderIndex) {
    // Without a template or a holder no item is made, and the callers stop on null.
    if (!original || !holder) return nullptr;
    Transform* t = original->transform();
    GameObject* item = engine::Instantiate(original, t->position(), t->rotation(),
                                           holder->gameObject()->transform());
    // With false the item keeps its local placement under the holder instead of its place in the
    // world, so the layout follows the holder's scale.
    item->transform()->SetParent(holder->gameObject()->transform(), false);
    // Named by their place, so that a script can tap one.
    item->name = original->name + std::to_string(orderIndex);
    // Items stand side by side from their index: with a spacing of 150, item 3 sits at x = 450.
    if (auto* rect = item->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {spacing * static_cast<float>(orderIndex), 0};
    newObj = item;
    return item;
}

void CustomizeController::CreateOptionItem(const std::string& text, int orderIndex) {
    GameObject* item = MakeItem(optionItem.Get(), optionParent.Get(), pomakPos, orderIndex);
    if (!item) return;
    if (engine::Text* label = item->GetComponentInChildren<engine::Text>(true)) label->text = text;
    // The index is captured by value, so each button keeps its own category however the shared
    // loop counter moves on.
    if (auto* button = item->GetComponent<engine::Button>())
        button->onClick.AddListener([this, orderIndex] { ClickBodyMod(orderIndex); });
    item->SetActive(true);
    optionItems_.push_back(item);
}

namespace {
void Dress(GameObject* item, const std::string& label, std::shared_ptr<engine::Sprite> thumb) {
    if (engine::Text* text = LabelOf(item)) text->text = label;
    // The thumbnail is searched for under the first child. The item's own image is ruled out
    // because it carries the highlight colour and must keep its sprite.
    Transform* first =
        item->transform()->childCount() > 0 ? item->transform()->GetChild(0) : nullptr;
    engine::Image* picture = first ? first->GetComponentInChildren<engine::Image>(true) : nullptr;
    if (picture && picture != ImageOf(item)) picture->sprite = std::move(thumb);
}
std::string PriceLabel(bool owned, int price) {
    return owned ? "OWNED" : "$" + std::to_string(price);
}
}  // namespace

void CustomizeController::CreatePartItem(int price, int orderIndex, const std::string& partName) {
    GameObject* item = MakeItem(partItem.Get(), partParent.Get(), pomakPosPart, orderIndex);
    if (!item) return;
    // Ownership is looked up under the category's object name, not under the title made from it
    // for display. Renaming that object would separate it from purchases already stored.
    const Transform* category = Category(activeMod);
    const std::string name = category ? category->gameObject()->name : std::string();
    // A free part counts as owned without a look at the save, so it reads "OWNED" rather than
    // "$0".
    const bool owned =
        price == 0 || SaveSystem::IsOwned(Data::current.selectedVehicle, name, orderIndex);
    Dress(item, PriceLabel(owned, price), GetPartSprite(partName));
    if (auto* button = item->GetComponent<engine::Button>())
        button->onClick.AddListener([this, orderIndex] { ClickPart(orderIndex); });
    item->SetActive(true);
    partItems_.push_back(item);
}

void CustomizeController::CreatePartItemRims(int, int orderIndex, const std::string& partName) {
    GameObject* item = MakeItem(partItem.Get(), partParent.Get(), pomakPosPart, orderIndex);
    if (!item) return;
    // Left without a label and with the price argument unused, because price and ownership depend
    // on the end shown. RelabelWheels writes them, and again on each change of end.
    Dress(item, "", GetRimsSprite(partName));
    if (auto* button = item->GetComponent<engine::Button>())
        button->onClick.AddListener([this, orderIndex] { ClickRim(orderIndex); });
    item->SetActive(true);
    partItems_.push_back(item);
}

void CustomizeController::CreatePartItemTires(int, int orderIndex, const std::string& partName) {
    GameObject* item = MakeItem(partItem.Get(), partParent.Get(), pomakPosPart, orderIndex);
    if (!item) return;
    // The label stays blank here for the same reason as a rim's and is filled by RelabelWheels.
    Dress(item, "", GetTiresSprite(partName));
    if (auto* button = item->GetComponent<engine::Button>())
        button->onClick.AddListener([this, orderIndex] { ClickTire(orderIndex); });
    item->SetActive(true);
    partItems_.push_back(item);
}

void CustomizeController::BuildMenuBodyMods() {
    DestroyOptionItems();
    if (!VehicleBuilder) return;
    // The counter is a member shared by the builders and the highlight loops, so nothing called
    // from a loop body may run another of these loops. An empty entry gets no item, yet later ones
    // keep their category index for tap and position: with entry 1 empty, entry 2 still stands at
    // twice the spacing.
    for (i = 0; i < static_cast<int>(VehicleBuilder->bodyMods.size()); ++i)
        if (Transform* c = Category(i)) CreateOptionItem(Title(c->gameObject()->name), i);
    RefreshBottomOptionMenu();
    StretchScrollHorizontal(optionParent.Get(), static_cast<int>(optionItems_.size()), pomakPos);
}

void CustomizeController::BuildSubMenuBodyParts() {
    Transform* category = Category(activeMod);
    if (!category) return;
    // A part's number is its position among the category's children. The same number goes into the
    // preview and the ownership lookup, so the order of the children matters.
    for (i = 0; i < category->childCount(); ++i) {
        Transform* part = category->GetChild(i);
        CreatePartItem(PriceOf(part), i, part->gameObject()->name);
    }
    RefreshBottomPartMenu();
    StretchScrollHorizontal(partParent.Get(), category->childCount(), pomakPosPart);
}

void CustomizeController::BuildSubMenuRims() {
    if (!VehicleBuilder) return;
    // The list is that of the end shown when the strip is built. Switching ends later relabels
    // these items and builds none.
    const auto& list = activeFrontView ? VehicleBuilder->frontRimsL : VehicleBuilder->rearRimsL;
    for (i = 0; i < static_cast<int>(list.size()); ++i)
        if (Transform* rim = At(list, i))
            CreatePartItemRims(PriceOf(rim), i, rim->gameObject()->name);
    RefreshBottomRimsMenu();
    StretchScrollHorizontal(partParent.Get(), static_cast<int>(list.size()), pomakPosPart);
}

void CustomizeController::BuildSubMenuTires() {
    if (!VehicleBuilder) return;
    // Follows the rims: the end shown now supplies the list, and the refresh after the loop writes
    // highlight and prices.
    const auto& list = activeFrontView ? VehicleBuilder->frontTiresL : VehicleBuilder->rearTiresL;
    for (i = 0; i < static_cast<int>(list.size()); ++i)
        if (Transform* tire = At(list, i))
            CreatePartItemTires(PriceOf(tire), i, tire->gameObject()->name);
    RefreshBottomTiresMenu();
    StretchScrollHorizontal(partParent.Get(), static_cast<int>(list.size()), pomakPosPart);
}

void CustomizeController::RefreshBottomOptionMenu() {
    // Colours the item at the current category's position and resets the rest, so it can be run
    // after any change without knowing the previous choice.
    for (i = 0; i < static_cast<int>(optionItems_.size()); ++i)
        if (engine::Image* image = ImageOf(optionItems_[static_cast<size_t>(i)].Get()))
            image->color = i == activeMod ? activeOptionColor : kNotCurrent;
}

void CustomizeController::RefreshBottomPartMenu() {
    for (i = 0; i < static_cast<int>(partItems_.size()); ++i)
        if (engine::Image* image = ImageOf(partItems_[static_cast<size_t>(i)].Get()))
            image->color = i == activePart ? activePartColor : kNotChosen;
}

void CustomizeController::RelabelWheels(const char* frontKey, const char* rearKey, bool tires) {
    if (!VehicleBuilder) return;
    // List, highlighted index and ownership key are all chosen by the same end, so an item's
    // price, colour and "OWNED" mark describe the same axle.
    const auto& list =
        tires ? (activeFrontView ? VehicleBuilder->frontTiresL : VehicleBuilder->rearTiresL)
              : (activeFrontView ? VehicleBuilder->frontRimsL : VehicleBuilder->rearRimsL);
    const int shown = tires ? (activeFrontView ? activeFrontTires : activeRearTires)
                            : (activeFrontView ? activeFrontRims : activeRearRims);
    const char* key = activeFrontView ? frontKey : rearKey;
    // Only the items this strip made, and never past the list of the axle shown.
    const size_t n = std::min(partItems_.size(), list.size());
    // The shorter of the two lengths bounds the loop: five items against a list of four gives four
    // passes.
    for (size_t k = 0; k < n; ++k) {
        GameObject* item = partItems_[k].Get();
        if (!item) continue;
        const int index = static_cast<int>(k);
        if (engine::Image* image = ImageOf(item))
            image->color = index == shown ? activePartColor : kNotChosen;
        // Front and rear wheels have separate keys, so a rim owned at the front can still show its
        // price at the rear.
        const bool owned = SaveSystem::IsOwned(Data::current.selectedVehicle, key, index);
        if (engine::Text* label = LabelOf(item))
            label->text = PriceLabel(owned, PriceOf(At(list, index)));
    }
}

void CustomizeController::RefreshBottomRimsMenu() {
    RelabelWheels(cn::FrontRims, cn::RearRims, false);
}

void CustomizeController::RefreshBottomTiresMenu() {
    RelabelWheels(cn::FrontTires, cn::RearTires, true);
}

std::shared_ptr<engine::Sprite> CustomizeController::GetPartSprite(const std::string& name) {
    // The vehicle's name is that of the first child of its parent, and the category enters as the
    // title on the label. The label must therefore show the right category before thumbnails are
    // loaded.
    const std::string vehicle = vehicleParent && vehicleParent->childCount() > 0
                                    ? vehicleParent->GetChild(0)->gameObject()->name
                                    : std::string();
    return engine::Resources::Load<engine::Sprite>(
        "Thumbs/" + Helper::PartSpriteName(name, modText ? modText->text : "", vehicle));
}

std::shared_ptr<engine::Sprite> CustomizeController::GetRimsSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Thumbs/Wheels/" + name);
}

std::shared_ptr<engine::Sprite> CustomizeController::GetTiresSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Thumbs/Tires/" + name);
}

void CustomizeController::StretchScrollHorizontal(engine::RectTransform* scroll, int totalItems,
                                                  float pomak) {
    if (!scroll) return;
    // Ten items at a spacing of 150 need 1500 units, so the holder reaches 700 past its anchor.
    // Four items need 600 and add nothing. The product is cut to a whole number.
    const int w = static_cast<int>(static_cast<float>(totalItems) * pomak);
    // The holder's corners as offsets from its anchors: the upper right one becomes (w - 800, 0)
    // past 800 units and (0, 0) otherwise, the lower left one (0, its vertical offset).
    const float minY = scroll->anchoredPosition.y - scroll->sizeDelta.y * scroll->pivot.y;
    const engine::Vector2 min{0.0f, minY};
    const engine::Vector2 max{w > 800 ? static_cast<float>(w - 800) : 0.0f, 0.0f};
    // The size is written before the position, which is computed from it. At y = 10 with height
    // 100 and pivot 0.5, the lower edge is -40, the new height 40 and the new y -20. A second run
    // finds the same lower edge of -40, so repeated calls do not shift the holder.
    scroll->sizeDelta = {max.x - min.x, max.y - min.y};
    scroll->anchoredPosition = {min.x + scroll->sizeDelta.x * scroll->pivot.x,
                                min.y + scroll->sizeDelta.y * scroll->pivot.y};
}

void CustomizeController::DestroyOptionItems() {
    if (optionParent) {
        Transform* holder = optionParent->gameObject()->transform();
        // Takes everything under the holder, whether this page made it or not, so nothing
        // permanent may be kept there. Counting upwards needs a Destroy that leaves the child list
        // alone during the loop; if children left at once, every second one would be skipped.
        for (int k = 0; k < holder->childCount(); ++k)
            engine::Destroy(holder->GetChild(k)->gameObject());
    }
    // The list is emptied at once, so a highlight pass before the new strip exists does not touch
    // items that are on their way out.
    optionItems_.clear();
}

void CustomizeController::DestroyPartItems() {
    if (partParent) {
        Transform* holder = partParent->gameObject()->transform();
        // The items may stay in the holder for a while after this loop, which is why callers raise
        // a flag and Update waits for PartHolderEmpty before it fills the strip again.
        for (int k = 0; k < holder->childCount(); ++k)
            engine::Destroy(holder->GetChild(k)->gameObject());
    }
    partItems_.clear();
}
