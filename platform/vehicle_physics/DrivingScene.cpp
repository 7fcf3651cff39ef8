/*
 * Runs a driving scene frame by frame: player input becomes throttle and steering on one vehicle,
 * while cameras and gauges are placed in LateUpdate. The changer decides which vehicle that is,
 * gives it control, stills the others and passes it to the camera changer, which hands it on to
 * the follow and free cameras. Enabled changers also share one list, from which the console's
 * status report takes its first. The reflection blocks at the end bind field and method names to
 * members.
 */
#include "platform/vehicle_physics/DrivingScene.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/vehicle_physics/AxisTurns.h"

namespace engine {

// ---------------- touch input ----------------

void SteeringWheel::OnDrag(PointerEventData& e) {
    // The clamped angle is what is stored, so dragging past the stop builds up no slack: at 0.5
    // degrees a pixel, 400 pixels right of centre stops at 180, and 10 pixels back gives 175 at
    // once.
    angle = Mathf::Clamp(angle + e.delta.x * degreesPerPixel, -maxAngle, maxAngle);
}

void SteeringWheel::Update() {
    // The spring works only between drags, or it would pull against the finger. At 400 degrees a
    // second, a full 180 takes 0.45 seconds to centre.
    if (!held_) angle = Mathf::MoveTowards(angle, 0.0f, returnSpeed * Time::deltaTime());
    if (Transform* w = wheel.Get()) w->SetLocalEulerAngles({0.0f, 0.0f, -angle});
}

float MobileInputManager::steeringSpeed() const {
    // The first flag set wins, so a vehicle marked both ATV and crawler gets 6. With no flag, 3
    // units a second takes the steering from centre to full in a third of a second.
    if (isATV) return 6.0f;
    if (isSxS) return 4.0f;
    if (isCrawler) return 2.0f;
    return 3.0f;
}

void MobileInputManager::ShowSteeringControls() {
    // Called every frame but acts only when the type changes. The initial -1 matches no type, so
    // the first call applies. A control assigned later keeps its own state until the next change
    // of type.
    if (shownType_ == static_cast<int>(inputType)) return;
    shownType_ = static_cast<int>(inputType);
    const auto show = [](Component* control, bool shown) {
        if (control) control->gameObject()->SetActive(shown);
    };
    const bool arrows = inputType == MobileInputType::Arrows;
    show(leftButton.Get(), arrows);
    show(rightButton.Get(), arrows);
    show(steeringWheel.Get(), inputType == MobileInputType::SteeringWheel);
}

namespace {
// The keyboard's driving keys (a controller's stick and triggers arrive as the arrows).
bool KeyHeld(KeyCode a, KeyCode b) {
    return Input::GetKey(a) || Input::GetKey(b);
}
}  // namespace

void MobileInputManager::Update() {
    // Comes before the vehicle check, so the right controls show even while there is nothing to
    // drive.
    ShowSteeringControls();
    // A vehicle set here directly takes precedence; the changer is asked only when there is none.
    VehicleController* vc = vehicleController.Get();
    if (!vc)
        if (VehicleChanger* changer = vehicleChanger.Get()) vc = changer->activeVehicle();
    if (!vc) return;
    // A button that is not assigned counts as not pressed.
    auto held = [](const Ref<TouchButton>& b) { return b && b->pressed; };
    const bool gasKey = KeyHeld(KeyCode::UpArrow, KeyCode::W);
    const bool brakeKey = KeyHeld(KeyCode::DownArrow, KeyCode::S);
    const bool leftKey = KeyHeld(KeyCode::LeftArrow, KeyCode::A);
    const bool rightKey = KeyHeld(KeyCode::RightArrow, KeyCode::D);
    bool gas = held(gasPedal) || gasKey, brake = held(brakePedal) || brakeKey;
    // The pedals write the throttle only while touched, and once more on release, so a throttle
    // slider can drive it otherwise.
    if (gas || brake) {
        // Gas and brake together cancel to 0, which is still written and still counts as held.
        vc->input.vertical = (gas ? 1.0f : 0.0f) - (brake ? 1.0f : 0.0f);
        pedalsHeld_ = true;
    } else if (pedalsHeld_) {
        vc->input.vertical = 0.0f;
        pedalsHeld_ = false;
    }
    // The handbrake key holds it as the panel's switch does, without changing the switch.
    if (Input::GetKey(KeyCode::Space)) vc->RequestHandbrake(1.0f);
    // Left and right together give 0, so the steering eases back to the centre.
    const float keys = (rightKey ? 1.0f : 0.0f) - (leftKey ? 1.0f : 0.0f);
    const float step = steeringSpeed() * Time::deltaTime();
    // A held steering key steers like the arrows whatever the steering setting.
    if (leftKey || rightKey) {
        // Starts from whatever the last frame left in steering_, so taking over from tilt or wheel
        // does not jump: at 0.5, with speed 3 and a frame of 0.02 seconds, the right key gives
        // 0.56.
        steering_ = Mathf::MoveTowards(steering_, keys, step);
        vc->input.steering = steering_;
        // Skips the switch, which would otherwise move or overwrite steering_ a second time in
        // this frame.
        return;
    }
    switch (inputType) {
        case MobileInputType::Arrows: {
            // With neither or both buttons held the target is 0, so letting go returns the
            // steering gradually.
            float target = (held(rightButton) ? 1.0f : 0.0f) - (held(leftButton) ? 1.0f : 0.0f);
            steering_ = Mathf::MoveTowards(steering_, target, step);
            break;
        }
        case MobileInputType::Accelerometer:
            // Taken directly, without easing: at sensitivity 2, half a g of sideways tilt is
            // already full steering.
            steering_ =
                Mathf::Clamp(Input::acceleration().x * accelerometerSensitivity, -1.0f, 1.0f);
            break;
        case MobileInputType::SteeringWheel:
            steering_ = steeringWheel ? steeringWheel->value() : 0.0f;
            break;
    }
    // Written every frame, even at 0, unlike the throttle; a steering value set elsewhere does not
    // last past this.
    vc->input.steering = steering_;
}

// ---------------- vehicle changer ----------------

VehicleController* VehicleChanger::activeVehicle() const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. Null
    // can also come from an entry that holds no vehicle, so callers check for it.
    if (activeVehicleIndex < 0 || static_cast<size_t>(activeVehicleIndex) >= vehicles.size())
        return nullptr;
    return vehicles[static_cast<size_t>(activeVehicleIndex)].Get();
}

void VehicleChanger::Setup() {
    // May be null, and then no vehicle gets control, since empty entries are skipped below.
    VehicleController* active = activeVehicle();
    for (const auto& ref : vehicles) {
        VehicleController* vc = ref.Get();
        if (!vc) continue;
        vc->canControl = vc == active;
        // The input manager writes only to the vehicle it drives, so one left behind would keep
        // its last throttle and steering if they were not cleared here.
        if (vc != active) {
            vc->input.vertical = 0.0f;
            vc->input.steering = 0.0f;
        }
    }
    // Without an active vehicle the cameras keep the target they had.
    if (CameraChanger* cameras = cameraChanger.Get(); cameras && active) cameras->SetTarget(active);
}

void VehicleChanger::ChangeVehicle(int index) {
    // A bad index changes nothing; the current index runs Setup again.
    if (index < 0 || static_cast<size_t>(index) >= vehicles.size()) return;
    activeVehicleIndex = index;
    Setup();
}

namespace {
std::vector<VehicleChanger*>& Changers() {
    // Built on first use, so it exists whenever it is asked for. The pointers are not owned:
    // OnEnable adds them and OnDisable must take them out before the object goes.
    static std::vector<VehicleChanger*> changers;
    return changers;
}

std::string Fixed(float value, int decimals) {
    char buffer[32];
    // Writes at most 31 characters and the terminator, so a very large number is cut short.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

// The driven vehicle for `status`: its speed, gear and position, and the ground each wheel
// stands on ("air" while it stands on none).
std::vector<std::string> DriveStatus() {
    const VehicleChanger* changer = VehicleChanger::current();
    // No changer gives no lines at all, whereas a changer without a vehicle says so.
    if (!changer) return {};
    const VehicleController* vc = changer->activeVehicle();
    if (!vc) return {"vehicle  none"};
    const Vector3 p = vc->transform()->position();
    std::vector<std::string> lines = {
        "vehicle  " + vc->gameObject()->Path() + "  speed " + Fixed(vc->speed(), 2) + "  forward " +
        Fixed(vc->forwardSpeed(), 2) + "  gear " + vc->gearbox.gearName() + "  position " +
        Fixed(p.x, 2) + " " + Fixed(p.y, 2) + " " + Fixed(p.z, 2)};
    for (size_t i = 0; i < vc->wheels.size(); ++i) {
        const WheelController* wheel = vc->wheels[i].Get();
        if (!wheel) continue;
        // The number is the wheel's place in the list, so an empty entry leaves a gap in the
        // numbering.
        lines.push_back("wheel  " + std::to_string(i) + "  " +
                        (wheel->isGrounded() ? wheel->activeFrictionPreset().name : "air"));
    }
    // The trailer it tows, while one is hitched.
    if (const VehicleController* trailer = vc->trailerHandler.trailer.Get();
        trailer && vc->trailerHandler.attached) {
        const Vector3 t = trailer->transform()->position();
        lines.push_back("trailer  " + trailer->gameObject()->Path() + "  position " +
                        Fixed(t.x, 2) + " " + Fixed(t.y, 2) + " " + Fixed(t.z, 2));
    }
    return lines;
}
}  // namespace

VehicleChanger* VehicleChanger::current() {
    // The list is in order of enabling, so a changer turned off and on again goes to the back and
    // another may become current.
    return Changers().empty() ? nullptr : Changers().front();
}

void VehicleChanger::OnEnable() {
    Changers().push_back(this);
}

void VehicleChanger::OnDisable() {
    std::erase(Changers(), this);
}

// ---------------- cameras ----------------

float FollowCamera::targetDistance() const {
    VehicleController* vc = target.Get();
    // With the defaults this is 6 alone and 12 with a trailer; without a target it is the plain
    // distance.
    return distance + (vc && vc->trailerHandler.attached ? trailerDistance : 0.0f);
}

void FollowCamera::OnEnable() {
    // A negative distance marks that nothing has been placed yet, so LateUpdate snaps into
    // position and does not glide from where the camera was last left.
    current_ = -1.0f;
}

void FollowCamera::LateUpdate() {
    VehicleController* vc = target.Get();
    if (!vc) return;
    Transform* t = vc->transform();
    Transform* self = transform();
    float dt = Time::deltaTime();
    // Read once: moving the camera moves nothing of the target's.
    const Vector3 targetPosition = t->position();
    // Only the heading is taken, so the vehicle's pitch and roll do not swing the camera.
    float wantedYaw = axis_turns::YawOf(t->rotation());
    float wantedHeight = targetPosition.y + height;
    float yaw = wantedYaw, y = wantedHeight;
    const float wantedDistance = targetDistance();
    if (current_ < 0.0f) {
        current_ = wantedDistance;  // the first frame after enabling starts in place
    } else {
        // Closes a share of the gap each frame: when a trailer is attached, going from 6 to 12 at
        // damping 2 and a frame of 0.02 seconds gives 6.24.
        current_ = Mathf::Lerp(current_, wantedDistance, distanceDamping * dt);
        // Both yaws lie in 0 to 360, and LerpAngle takes the short way round: from 350 to 10 it
        // passes through 0 and not back through 180. The current yaw is read from the camera
        // itself, so turning it elsewhere changes where the easing starts.
        yaw =
            Mathf::LerpAngle(axis_turns::YawOf(self->rotation()), wantedYaw, rotationDamping * dt);
        y = Mathf::Lerp(self->position().y, wantedHeight, heightDamping * dt);
    }
    // Points forward along the eased heading and is subtracted below, which puts the camera
    // behind.
    Vector3 back = axis_turns::Yaw(yaw) * Vector3::forward() * current_;
    Vector3 p = targetPosition - back;
    p.y = y;
    // The position must be set first, because LookAt aims from where the camera stands. The point
    // looked at is straight above the target, so the heading stays the eased one that the next
    // frame reads back.
    self->SetPosition(p);
    self->LookAt(targetPosition + Vector3::up() * lookHeight);
}

void FreeCamera::LateUpdate() {
    VehicleController* vc = target.Get();
    if (!vc) return;
    // The flag is static, shared by all free cameras. A second finger pauses the orbit.
    if (canDrag && Input::touchCount() == 1) {
        Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            x += touch.deltaPosition.x * xSpeed;
            // Dragging up lowers the pitch: 50 pixels at 0.2 takes it from 20 to 10. The limits
            // apply only here, so a starting y outside them stands until the first drag.
            y = Mathf::Clamp(y - touch.deltaPosition.y * ySpeed, yMinLimit, yMaxLimit);
        }
    }
    // Rebuilt from the angles every frame, with no easing. The same rotation places and aims the
    // camera, so it looks straight at the vehicle's position; a pitch of 20 at distance 8 puts it
    // about 2.7 above and 7.5 behind.
    Quaternion r = Quaternion::Euler(y, x, 0.0f);
    transform()->SetPositionAndRotation(vc->transform()->position() + r * Vector3(0, 0, -distance),
                                        r);
}

void CameraChanger::ChangeCamera() {
    if (cameras.empty()) return;
    // The remainder wraps around: with three cameras, 2 goes to 0. The name is sent after the
    // switch, so it is the new camera's, and after the inside or outside callback. Calling
    // SetCamera directly sends no name.
    SetCamera((activeCamera + 1) % static_cast<int>(cameras.size()));
    if (GameObject* camera = cameras[static_cast<size_t>(activeCamera)].camera.Get())
        onCameraChanged.Invoke(camera->name);
}

void CameraChanger::SetCamera(int index) {
    if (index < 0 || static_cast<size_t>(index) >= cameras.size()) return;
    activeCamera = index;
    Apply();
}

void CameraChanger::Apply() {
    // The index is a public field and may be out of range; then no camera is touched and no
    // callback runs.
    if (activeCamera < 0 || static_cast<size_t>(activeCamera) >= cameras.size()) return;
    // Each entry needs an object of its own: if one object were listed twice, the later entry
    // would decide whether it is active.
    for (size_t i = 0; i < cameras.size(); ++i)
        if (GameObject* camera = cameras[i].camera.Get())
            camera->SetActive(static_cast<int>(i) == activeCamera);
    // Runs after the switching, so listeners find the new camera already active. It runs even if
    // the entry has no camera object.
    if (cameras[static_cast<size_t>(activeCamera)].inside)
        onInsideVehicle.Invoke();
    else
        onOutsideVehicle.Invoke();
}

void CameraChanger::SetTarget(VehicleController* vehicle) {
    target = vehicle;
    // Inactive cameras get the target too, so a later switch finds them already aimed at the right
    // vehicle.
    for (const CameraEntry& entry : cameras) {
        GameObject* camera = entry.camera.Get();
        if (!camera) continue;
        if (auto* follow = camera->GetComponent<FollowCamera>()) follow->target = vehicle;
        if (auto* free = camera->GetComponent<FreeCamera>()) free->target = vehicle;
    }
}

// ---------------- gauges ----------------

float AnalogGauge::needleAngle() const {
    // Values outside the range stop at its ends, and equal limits rest the needle at minAngle
    // instead of dividing by zero. By default 25 gives a share of 0.25 and an angle of 120 - 240 *
    // 0.25 = 60.
    float t =
        maxValue != minValue ? Mathf::Clamp01((value - minValue) / (maxValue - minValue)) : 0.0f;
    return minAngle + (maxAngle - minAngle) * t;
}

void AnalogGauge::LateUpdate() {
    // Replaces the whole local rotation, so a tilt about x or y set on the needle itself is lost.
    if (Transform* n = needle.Get()) n->SetLocalRotation(axis_turns::Roll(needleAngle()));
}

void DigitalGauge::LateUpdate() {
    if (Text* t = numberText.Get()) {
        // Formatted again only when the shown number or its decimals change, or the text was
        // written by someone else since.
        const int places = std::clamp(decimals, 0, 6);
        // Whole numbers print as the nearest integer does (its sign included), so a number that
        // rounds to the one shown changes nothing.
        const double shown =
            places == 0 ? std::nearbyint(static_cast<double>(number)) : static_cast<double>(number);
        // Comparing bits lets NaN equal itself, so it is not written again every frame, and tells
        // -0 from 0, which print differently. With no decimals, 41.6 and then 42.3 both give 42,
        // and the second is skipped.
        if (t != shownOn_ || std::bit_cast<std::uint64_t>(shown) != shownBits_ ||
            places != shownDecimals_ || t->text != shown_) {
            // Large enough for any float: 39 digits, a sign, a point, six decimals and the
            // terminator make 48.
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", places, static_cast<double>(number));
            t->text = buffer;
            shown_ = t->text;
            // Kept for comparison alone and not followed, so a different widget is filled even
            // when the number is the same.
            shownOn_ = t;
            shownBits_ = std::bit_cast<std::uint64_t>(shown);
            shownDecimals_ = places;
        }
    }
    if (Text* t = textText.Get(); t && t->text != text) t->text = text;
}

void WriteWholeNumber(std::string& text, int value) {
    // The longest int, -2147483648, has 11 characters. to_chars adds no terminator, so the length
    // comes from the end pointer.
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view number(digits, static_cast<size_t>(end - digits));
    if (text != number) text.assign(number);
}

// Exists for its initializer, which registers the reset hook and the status report once, as static
// data is set up.
static const bool drivingSceneResetRegistered = [] {
    // canDrag is static and belongs to no camera, so it would otherwise keep its value across a
    // reset.
    Engine::AddResetHook([] { FreeCamera::canDrag = false; });
    ConsoleFrontEnd::AddStatusReport(&DriveStatus);
    return true;
}();

// ---------------- registration ----------------

ENGINE_ENUM_NAMES(MobileInputType, "Arrows", "Accelerometer", "SteeringWheel");

ENGINE_REFLECT(TouchButton, Behaviour) {}

// The angle and the held flag are left out, being state of the running scene; likewise the eased
// steering and the follow camera's current distance below.
ENGINE_REFLECT(SteeringWheel, Behaviour) {
    t.Field("maxAngle", &SteeringWheel::maxAngle);
    t.Field("degreesPerPixel", &SteeringWheel::degreesPerPixel);
    t.Field("returnSpeed", &SteeringWheel::returnSpeed);
    t.Field("wheel", &SteeringWheel::wheel);
}

ENGINE_REFLECT(MobileInputManager, Behaviour) {
    t.Field("inputType", &MobileInputManager::inputType);
    t.Field("isATV", &MobileInputManager::isATV);
    t.Field("isSxS", &MobileInputManager::isSxS);
    t.Field("isCrawler", &MobileInputManager::isCrawler);
    t.Field("vehicleController", &MobileInputManager::vehicleController)
        .AtRunTime();  // the driven vehicle
    t.Field("vehicleChanger", &MobileInputManager::vehicleChanger);
    t.Field("gasPedal", &MobileInputManager::gasPedal);
    t.Field("brakePedal", &MobileInputManager::brakePedal);
    t.Field("leftButton", &MobileInputManager::leftButton);
    t.Field("rightButton", &MobileInputManager::rightButton);
    t.Field("steeringWheel", &MobileInputManager::steeringWheel);
    t.Field("accelerometerSensitivity", &MobileInputManager::accelerometerSensitivity);
}

ENGINE_REFLECT(VehicleChanger, Behaviour) {
    t.Field("vehicles", &VehicleChanger::vehicles);
    t.Field("activeVehicleIndex", &VehicleChanger::activeVehicleIndex);
    t.Field("cameraChanger", &VehicleChanger::cameraChanger);
    t.Method("Setup", &VehicleChanger::Setup);
    t.Method("ChangeVehicle", &VehicleChanger::ChangeVehicle);
}

ENGINE_REFLECT(FollowCamera, Behaviour) {
    t.Field("target", &FollowCamera::target).AtRunTime();  // the driven vehicle
    t.Field("distance", &FollowCamera::distance);
    t.Field("trailerDistance", &FollowCamera::trailerDistance);
    t.Field("height", &FollowCamera::height);
    t.Field("lookHeight", &FollowCamera::lookHeight);
    t.Field("heightDamping", &FollowCamera::heightDamping);
    t.Field("rotationDamping", &FollowCamera::rotationDamping);
    t.Field("distanceDamping", &FollowCamera::distanceDamping);
}

// The orbit angles are listed, so the starting view can be set as data; canDrag is static and is
// not.
ENGINE_REFLECT(FreeCamera, Behaviour) {
    t.Field("target", &FreeCamera::target).AtRunTime();  // the driven vehicle
    t.Field("distance", &FreeCamera::distance);
    t.Field("xSpeed", &FreeCamera::xSpeed);
    t.Field("ySpeed", &FreeCamera::ySpeed);
    t.Field("yMinLimit", &FreeCamera::yMinLimit);
    t.Field("yMaxLimit", &FreeCamera::yMaxLimit);
    t.Field("x", &FreeCamera::x);
    t.Field("y", &FreeCamera::y);
}

ENGINE_REFLECT_STRUCT(CameraEntry) {
    t.Field("camera", &CameraEntry::camera);
    t.Field("inside", &CameraEntry::inside);
}

ENGINE_REFLECT(CameraChanger, Behaviour) {
    t.Field("cameras", &CameraChanger::cameras);
    t.Field("activeCamera", &CameraChanger::activeCamera);
    t.Field("target", &CameraChanger::target).AtRunTime();  // the driven vehicle
    t.Field("onInsideVehicle", &CameraChanger::onInsideVehicle);
    t.Field("onOutsideVehicle", &CameraChanger::onOutsideVehicle);
    t.Field("onCameraChanged", &CameraChanger::onCameraChanged);
    t.Method("ChangeCamera", &CameraChanger::ChangeCamera);
    t.Method("SetCamera", &CameraChanger::SetCamera);
}

ENGINE_REFLECT(AnalogGauge, Behaviour) {
    t.Field("value", &AnalogGauge::value);
    t.Field("minValue", &AnalogGauge::minValue);
    t.Field("maxValue", &AnalogGauge::maxValue);
    t.Field("minAngle", &AnalogGauge::minAngle);
    t.Field("maxAngle", &AnalogGauge::maxAngle);
    t.Field("needle", &AnalogGauge::needle);
}

// What was last shown is not listed; it starts out matching no widget, so the first update writes
// the number.
ENGINE_REFLECT(DigitalGauge, Behaviour) {
    t.Field("number", &DigitalGauge::number);
    t.Field("text", &DigitalGauge::text);
    t.Field("decimals", &DigitalGauge::decimals);
    // A gauge shows a number or a text, whichever is set.
    t.Field("numberText", &DigitalGauge::numberText).Optional();
    t.Field("textText", &DigitalGauge::textText).Optional();
}

}  // namespace engine
