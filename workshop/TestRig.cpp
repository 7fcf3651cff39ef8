/*
 * Puts the garage vehicle on a test rig: tab 0 stands platforms under its wheels, and the other
 * tabs run a track past it. The track is two copies of one test piece, which Update moves along
 * and places ahead of each other in turn. Enabling finds the vehicle and chooses tab 0. A tab
 * click goes through SetActive to ShowTest, which places the vehicle, sets the position lock and
 * either builds the track or places the platforms; RefreshSliders follows, so the slider shows the
 * resulting speed or height. Disabling takes the track away and releases the lock.
 */
#include "workshop/TestRig.h"

#include <algorithm>
#include <cmath>

#include "garage/FreezePositionManual.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/vehicle_physics.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/OptionButtons.h"
#include "workshop/SlideBox.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

ENGINE_REFLECT(TestRig, engine::Behaviour) {
    t.Field("VehicleController", &TestRig::VehicleController).AtRunTime();
    t.Field("VehicleBuilder", &TestRig::VehicleBuilder).AtRunTime();
    t.Field("Suspension", &TestRig::Suspension).AtRunTime();
    t.Field("SlideBox", &TestRig::SlideBox);
    t.Field("FreezePositionManual", &TestRig::FreezePositionManual);
    t.Field("SelectedVehicleSpawn", &TestRig::SelectedVehicleSpawn);
    t.Field("vehicleParent", &TestRig::vehicleParent);
    t.Field("suspensionMin", &TestRig::suspensionMin);
    t.Field("suspensionMax", &TestRig::suspensionMax);
    t.Field("platform", &TestRig::platform);
    t.Field("platformBottom", &TestRig::platformBottom).Optional();
    t.Field("test", &TestRig::test);
    t.Field("offset", &TestRig::offset);
    t.Field("offsetToReposition", &TestRig::offsetToReposition);
    t.Field("copies", &TestRig::copies).AtRunTime();
    t.Field("defaultSpeed", &TestRig::defaultSpeed);
    t.Field("minSpeed", &TestRig::minSpeed);
    t.Field("maxSpeed", &TestRig::maxSpeed);
    t.Field("speed", &TestRig::speed).AtRunTime();
    t.Field("slider", &TestRig::slider);
    t.Field("normalButtonColor", &TestRig::normalButtonColor);
    t.Field("activeButtonColor", &TestRig::activeButtonColor);
    t.Field("activeButtonPlatformColor", &TestRig::activeButtonPlatformColor);
    t.Field("normalButtonPlatformColor", &TestRig::normalButtonPlatformColor);
    t.Field("buttons", &TestRig::buttons);
    t.Field("buttonsPlatform", &TestRig::buttonsPlatform);
    t.Field("startPosition", &TestRig::startPosition).AtRunTime();
    t.Field("active", &TestRig::active).AtRunTime();
    t.Field("activePlatform", &TestRig::activePlatform).AtRunTime();
    t.Field("activeButton", &TestRig::activeButton).AtRunTime();
    t.Field("activeButtonPlatform", &TestRig::activeButtonPlatform).AtRunTime();
    t.Field("started", &TestRig::started).AtRunTime();
    t.Field("canMove", &TestRig::canMove).AtRunTime();
    t.Field("fixedPlatform", &TestRig::fixedPlatform).AtRunTime();
    t.Field("sliderValue", &TestRig::sliderValue).AtRunTime();
    t.Method("ClickButon", &TestRig::ClickButon);
    t.Method("ClickButtonPlatform", &TestRig::ClickButtonPlatform);
    t.Method("ClickPlusButton", &TestRig::ClickPlusButton);
    t.Method("ClickMinusButton", &TestRig::ClickMinusButton);
    t.Method("ClickPressedPlus", &TestRig::ClickPressedPlus);
    t.Method("ClickPressedMinus", &TestRig::ClickPressedMinus);
    t.Method("ClickPressedReleased", &TestRig::ClickPressedReleased);
}

namespace {

constexpr float kPlatformStep = 0.05f;

GameObject* Selected() {
    engine::EventSystem* events = engine::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
}

// The holder's first child that is not on its way out, as VehicleBuilder::FirstUnder takes it.
GameObject* LiveChild(const Transform* holder) {
    // The holder is tested in the loop condition, so a null one gives null, as does a holder whose
    // children are all being destroyed.
    for (int i = 0; holder && i < holder->childCount(); ++i)
        if (GameObject* child = holder->GetChild(i)->gameObject(); !child->isDestroyPending())
            return child;
    return nullptr;
}

}  // namespace

// Platforms and wheels are paired by index, so the shorter list decides: 6 platforms and 4 wheels
// give 4. Without a vehicle the result is 0.
int TestRig::PlacedPlatforms() const {
    const engine::VehicleController* vc = VehicleController.Get();
    const size_t wheels = vc ? vc->wheels.size() : 0;
    return static_cast<int>(std::min(platform.size(), wheels));
}

void TestRig::OnEnable() {
    // The page that was left may still hold its dying copy this frame: take the new one.
    GameObject* vehicle = LiveChild(vehicleParent.Get());
    // Without a vehicle both references become null, so nothing from an earlier visit is kept.
    VehicleController = vehicle ? vehicle->GetComponent<engine::VehicleController>() : nullptr;
    VehicleBuilder = vehicle ? vehicle->GetComponent<::VehicleBuilder>() : nullptr;
    if (!started) {
        started = true;
        // Taken on the first enable only. ShowTest later moves the pieces of the track tabs to
        // this place before they are copied.
        if (!test.empty() && test[0]) startPosition = test[0]->transform()->position();
    }
    active = 0;
    activePlatform = 0;
    // Must come before ClickButon(0), which switches the test of tab 0 on again.
    HideAllTests();
    sliderValue = slider ? slider->GetComponentInChildren<engine::Text>(true) : nullptr;
    ClickButtonPlatform(0);
    ClickButon(0);
    fixedPlatform = false;
    if (FreezePositionManual)
        FreezePositionManual->Setup(VehicleController ? VehicleController->transform() : nullptr,
                                    false);
}

void TestRig::OnDisable() {
    RemoveTestTrack();
    canMove = false;
    // The button may still be down when the page closes; ending the hold here keeps it from
    // stepping on at the next visit.
    hold.pressed = false;
    // The stage is the other workshop pages' too: nothing of the rig stays on it, and the lock
    // lets the vehicle go.
    HideAllTests();
    if (FreezePositionManual) {
        FreezePositionManual->vehicle = nullptr;
        FreezePositionManual->freezePositionX = false;
        FreezePositionManual->freezeRotationY = false;
    }
}

void TestRig::Update() {
    // The platforms once more, under the wheels as they stand a frame after the page opened.
    if (!fixedPlatform) {
        fixedPlatform = true;
        if (active == 0) ShowWheelPlatform();
    }
    if (canMove) {
        // `speed` is a distance per second, so the track covers the same ground at any frame rate.
        const float step = engine::Time::deltaTime() * static_cast<float>(speed);
        for (const auto& copy : copies)
            if (copy) copy->transform()->Translate(Vector3(0, 0, -step));
        GameObject* first = copies.size() == 2 ? copies[0].Get() : nullptr;
        GameObject* second = copies.size() == 2 ? copies[1].Get() : nullptr;
        const float limit = static_cast<float>(offsetToReposition);
        const Vector3 ahead(0, 0, static_cast<float>(offset));
        if (first && second) {
            // The copy that has passed the limit goes one `offset` ahead of the other, which keeps
            // the distance between them. With offset 100 and limit -100, a first copy at -101 and
            // a second at -1 put the first at 99. At most one copy is moved per frame.
            if (first->transform()->position().z < limit)
                first->transform()->SetPosition(second->transform()->position() + ahead);
            else if (second->transform()->position().z < limit)
                second->transform()->SetPosition(first->transform()->position() + ahead);
        }
    }
    if (hold.Tick()) hold.pressedPlus ? ClickPlusButton() : ClickMinusButton();
}

void TestRig::ClickButon(int n) {
    activeButton = Selected();
    active = n;
    // The side panel belongs to tab 0 alone: it slides in there, with the first platform chosen
    // again, and out for the other tabs.
    if (SlideBox) {
        if (n != 0) {
            SlideBox->HideSidePanel(0);
        } else {
            activePlatform = 0;
            SlideBox->ShowSidePanel(0);
        }
    }
    // `active` is already 0 here, so the slider refresh inside takes the platform branch.
    if (n == 0) ClickButtonPlatform(0);
    SetActive();
}

void TestRig::ClickButtonPlatform(int n) {
    activeButtonPlatform = Selected();
    activePlatform = n;
    TintOptions(buttonsPlatform, n, activeButtonPlatformColor, normalButtonPlatformColor);
    // The slider has to change over to the height of the platform just chosen.
    RefreshSliders();
}

void TestRig::SetActive() {
    TintOptions(buttons, active, activeButtonColor, normalButtonColor);
    // ShowTest uses its argument as an index into `test` without a check of its own, so the range
    // is tested here.
    if (active >= 0 && static_cast<size_t>(active) < test.size()) ShowTest(active);
    RefreshSliders();
}

void TestRig::ShowTest(int a) {
    // Only switches the others off. The chosen test is switched on by ShowWheelPlatform or stands
    // in as the pattern for the track copies.
    for (size_t k = 0; k < test.size(); ++k)
        if (test[k] && static_cast<int>(k) != a) test[k]->SetActive(false);
    // The vehicle returns to its spawning spot first, because the platforms below are placed by
    // where its wheels are.
    if (VehicleController && SelectedVehicleSpawn && SelectedVehicleSpawn->spawningPosition) {
        const Transform* spot = SelectedVehicleSpawn->spawningPosition.Get();
        VehicleController->transform()->SetPositionAndRotation(spot->position(), spot->rotation());
    }
    if (VehicleBuilder) VehicleBuilder->HideAllTrailers();
    if (a != 0) {
        if (FreezePositionManual) {
            // On the track the lock holds x and leaves the y rotation free; the platform tab holds
            // both.
            FreezePositionManual->freezePositionX = true;
            FreezePositionManual->freezeRotationY = false;
        }
        // The piece is moved before BuildTestTrack, which takes the places of the copies from it.
        if (test[static_cast<size_t>(a)])
            test[static_cast<size_t>(a)]->transform()->SetPosition(startPosition);
        // Each choice of a track starts at the default speed; the RefreshSliders call in SetActive
        // then puts it on the slider.
        speed = defaultSpeed;
        BuildTestTrack();
        canMove = true;
    } else {
        ShowWheelPlatform();
    }
}

void TestRig::HideAllTests() {
    for (const auto& t : test)
        if (t) t->SetActive(false);
}

void TestRig::BuildTestTrack() {
    if (active <= 0 || static_cast<size_t>(active) >= test.size() || !test[active]) return;
    GameObject* piece = test[static_cast<size_t>(active)].Get();
    Transform* at = piece->transform();
    // Going from one track tab to another comes straight here, so the old copies must be destroyed
    // before the list that refers to them is filled anew.
    RemoveTestTrack();
    copies.assign(2, nullptr);
    for (size_t k = 0; k < copies.size(); ++k) {
        // Copy 0 stands where the piece is and copy 1 one `offset` further along z: with offset 50
        // and the piece at z 0, they are at 0 and 50.
        const Vector3 place =
            at->position() + Vector3(0, 0, static_cast<float>(k) * static_cast<float>(offset));
        GameObject* copy = engine::Instantiate(piece, place, at->rotation(), at->parent());
        copy->SetActive(true);
        copies[k] = copy;
    }
    // The piece is only the pattern; left on, it would stand still among the moving copies.
    piece->SetActive(false);
}

void TestRig::RemoveTestTrack() {
    // The list keeps its length and its entries become null, which is why Update tests each copy
    // as well as the size.
    for (auto& copy : copies) {
        if (copy) engine::Destroy(copy.Get());
        copy = nullptr;
    }
}

void TestRig::ShowWheelPlatform() {
    // The motion stops and the copies go before the test of this tab is shown, so no track is left
    // around the platforms.
    canMove = false;
    RemoveTestTrack();
    if (active >= 0 && static_cast<size_t>(active) < test.size() && test[active])
        test[static_cast<size_t>(active)]->SetActive(true);
    if (FreezePositionManual) {
        FreezePositionManual->freezePositionX = true;
        FreezePositionManual->freezeRotationY = true;
    }
    // A platform stands under a wheel only where the vehicle has that wheel; the others are put
    // away, and their buttons with them.
    const int placed = PlacedPlatforms();
    for (int k = 0; k < static_cast<int>(platform.size()); ++k) {
        const bool used = k < placed;
        if (static_cast<size_t>(k) < buttonsPlatform.size() && buttonsPlatform[k])
            buttonsPlatform[k]->interactable = used;
        Transform* bottom = static_cast<size_t>(k) < platformBottom.size()
                                ? platformBottom[static_cast<size_t>(k)].Get()
                                : nullptr;
        Transform* top = platform[static_cast<size_t>(k)].Get();
        for (Transform* part : {top, bottom})
            if (part) part->gameObject()->SetActive(used);
        if (!used) continue;
        // Only reached for k below `placed`, which is 0 without a vehicle, so VehicleController is
        // set and the wheel index is in range.
        const engine::WheelController* wheel = VehicleController->wheels[k].Get();
        const Transform* visual = wheel ? wheel->visual.Get() : nullptr;
        // A wheel without a visual is represented by its own transform; with no wheel at all the
        // platform stays where it was.
        if (!visual && wheel) visual = wheel->transform();
        if (!visual) continue;
        const Vector3 p = visual->position();
        // Each placement puts the top at suspensionMin, so heights set earlier are lost; the
        // bottom keeps its own height and follows only in x and z.
        if (top) top->SetPosition(Vector3(p.x, suspensionMin, p.z));
        if (bottom) bottom->SetPosition(Vector3(p.x, bottom->position().y, p.z));
    }
}

void TestRig::RefreshSliders() {
    if (!slider) return;
    // As long as the range and value are being set, no listener may react; the label is written by
    // hand afterwards.
    if (listener_) slider->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
    slider->onValueChanged.RemoveAllListeners();
    if (active != 0) {
        slider->SetWholeNumbers(true);
        slider->SetMinValue(static_cast<float>(minSpeed));
        slider->SetMaxValue(static_cast<float>(maxSpeed));
        slider->SetValue(static_cast<float>(speed));
        // The click methods change `speed` without looking at its range, so it takes back what the
        // slider holds, rounded to a whole number.
        speed = static_cast<int>(std::lround(slider->value()));
    } else {
        slider->SetWholeNumbers(false);
        slider->SetMinValue(suspensionMin);
        slider->SetMaxValue(suspensionMax);
        const bool present = activePlatform >= 0 &&
                             static_cast<size_t>(activePlatform) < platform.size() &&
                             platform[static_cast<size_t>(activePlatform)];
        // With no such platform the slider keeps the value it had.
        if (present) slider->SetValue(platform[activePlatform]->position().y);
    }
    if (!sliderValue) sliderValue = slider->GetComponentInChildren<engine::Text>(true);
    if (sliderValue) sliderValue->text = SliderLabel(slider->value());
    listener_ = slider->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

void TestRig::SliderChangeValue(float value) {
    if (sliderValue) sliderValue->text = SliderLabel(value);
}

void TestRig::ClickPlusButton() {
    // Needs no test of the tab: tab 0 does not use `speed`, and ShowTest sets it afresh before a
    // track moves. UpdatePlatform in turn does nothing on the other tabs.
    ++speed;
    UpdatePlatform(true);
    RefreshSliders();
}

void TestRig::ClickMinusButton() {
    --speed;
    UpdatePlatform(false);
    RefreshSliders();
}

void TestRig::UpdatePlatform(bool up) {
    // Only a platform that stands under a wheel can be moved, and only on tab 0.
    if (active != 0 || activePlatform < 0 || activePlatform >= PlacedPlatforms()) return;
    Transform* top = platform[static_cast<size_t>(activePlatform)].Get();
    if (!top) return;
    Vector3 p = top->position();
    if (p.y < suspensionMax && up)
        p.y += kPlatformStep;
    else if (p.y > suspensionMin && !up)
        p.y -= kPlatformStep;
    // A step down may end below the minimum: from 0.02 above it, the step of 0.05 lands 0.03 under
    // and is raised back to it.
    if (p.y < suspensionMin) p.y = suspensionMin;
    top->SetPosition(p);
}

void TestRig::ClickPressedPlus() {
    // Only notes the press and its direction; the steps are made in Update once Tick says that one
    // is due.
    hold.pressed = hold.pressedPlus = true;
}

void TestRig::ClickPressedMinus() {
    hold.pressed = true;
    hold.pressedPlus = false;
}

void TestRig::ClickPressedReleased() {
    // The next Tick sees the release and sets the count back to 0, so a new press waits its full
    // time again.
    hold.pressed = false;
}
