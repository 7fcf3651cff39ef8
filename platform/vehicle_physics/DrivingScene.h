#pragma once
// The driving scene's helpers, on the vehicle-physics package: touch input, the vehicle changer,
// cameras and gauges.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_physics.h"

namespace engine {

class CameraChanger;
class VehicleChanger;

// A press-and-hold control for the touch input: pressed between pointer down and up (or exit).
class TouchButton : public Behaviour, public PointerHandler {
public:
    bool pressed = false;
    void OnPointerDown(PointerEventData&) override { pressed = true; }
    void OnPointerUp(PointerEventData&) override { pressed = false; }
    void OnPointerExit(PointerEventData&) override { pressed = false; }
    void OnDisable() override { pressed = false; }
};

// An on-screen steering wheel turned by dragging; it springs back when let go.
class SteeringWheel : public Behaviour, public PointerHandler {
public:
    float maxAngle = 180.0f;  // degrees of turn for full steering
    float degreesPerPixel = 0.5f;
    float returnSpeed = 400.0f;  // degrees a second back to the centre
    float angle = 0.0f;          // current, positive to the right
    Ref<Transform> wheel;        // turned to show the angle

    float value() const {
        return maxAngle > 0.0f ? Mathf::Clamp(angle / maxAngle, -1.0f, 1.0f) : 0.0f;
    }

    void OnBeginDrag(PointerEventData&) override { held_ = true; }
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override { held_ = false; }
    void Update() override;

private:
    bool held_ = false;
};

enum class MobileInputType { Arrows, Accelerometer, SteeringWheel };

// Turns the touch controls into the active vehicle's throttle and steering each frame: the
// pedals give the throttle and brake, the steering comes from the arrow buttons, the device's
// tilt or the on-screen wheel. Only the steering control of the input type shows: the arrows or
// the wheel (tilt shows neither). The keyboard drives through the same path: Up or W is the gas,
// Down or S the brake, Left and Right (A, D) steer as the arrows do whatever the steering setting,
// and Space holds the handbrake. Quads (ATV) steer fastest, side-by-sides (SxS) next, crawlers
// slowest.
class MobileInputManager : public Behaviour {
public:
    MobileInputType inputType = MobileInputType::Arrows;
    bool isATV = false;
    bool isSxS = false;
    bool isCrawler = false;

    Ref<VehicleController> vehicleController;  // or the vehicle changer's active vehicle
    Ref<VehicleChanger> vehicleChanger;
    Ref<TouchButton> gasPedal;
    Ref<TouchButton> brakePedal;
    Ref<TouchButton> leftButton;
    Ref<TouchButton> rightButton;
    Ref<SteeringWheel> steeringWheel;
    float accelerometerSensitivity = 2.0f;  // steering per g of sideways tilt

    // Steering units a second that the arrows move the steering by.
    float steeringSpeed() const;

    void Update() override;

private:
    void ShowSteeringControls();
    bool pedalsHeld_ = false;
    float steering_ = 0.0f;
    int shownType_ = -1;  // the input type whose controls show; none yet
};

// The vehicles a scene can drive, and which one is driven.
class VehicleChanger : public Behaviour {
public:
    std::vector<Ref<VehicleController>> vehicles;
    int activeVehicleIndex = 0;
    Ref<CameraChanger> cameraChanger;

    VehicleController* activeVehicle() const;
    // Gives control to the active vehicle only and points the cameras at it.
    void Setup();
    void ChangeVehicle(int index);

    // The first enabled one; null when there is none. The console's `status` reports its
    // active vehicle.
    static VehicleChanger* current();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { Setup(); }
};

// Follows the target from behind, further back while it tows a trailer.
class FollowCamera : public Behaviour {
public:
    Ref<VehicleController> target;
    float distance = 6.0f;
    float trailerDistance = 6.0f;  // added while a trailer is attached
    float height = 2.5f;
    float lookHeight = 1.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    float distanceDamping = 2.0f;

    // The distance the camera is settling to.
    float targetDistance() const;
    float currentDistance() const { return current_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    float current_ = -1.0f;
};

// Orbits the target while the player drags one finger, and only while `canDrag` is set (the
// scene's drag area sets it).
class FreeCamera : public Behaviour {
public:
    static inline bool canDrag = false;

    Ref<VehicleController> target;
    float distance = 8.0f;
    float xSpeed = 0.2f;  // degrees per pixel
    float ySpeed = 0.2f;
    float yMinLimit = -10.0f;
    float yMaxLimit = 80.0f;
    float x = 0.0f;  // orbit angles, degrees
    float y = 20.0f;

    void LateUpdate() override;
};

// One camera of the changer; inside cameras sit in the cab.
struct CameraEntry {
    Ref<GameObject> camera;
    bool inside = false;
};

// Switches between its cameras, keeping exactly one active. Every switch, and every re-apply
// of the current camera, calls onInsideVehicle or onOutsideVehicle; a change made by the player
// also sends the new camera's object name to onCameraChanged.
class CameraChanger : public Behaviour {
public:
    std::vector<CameraEntry> cameras;
    int activeCamera = 0;
    Ref<VehicleController> target;
    Event<> onInsideVehicle;
    Event<> onOutsideVehicle;
    Event<std::string> onCameraChanged;

    // The next camera, after the last the first.
    void ChangeCamera();
    void SetCamera(int index);
    // Activates the current camera again and calls the inside or outside callback.
    void Apply();
    // Aims the follow and free cameras at the vehicle.
    void SetTarget(VehicleController* vehicle);

    void Start() override { Apply(); }
};

// A needle gauge: the needle's z angle runs from minAngle at minValue to maxAngle at maxValue.
class AnalogGauge : public Behaviour {
public:
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float minAngle = 120.0f;
    float maxAngle = -120.0f;
    Ref<Transform> needle;

    float needleAngle() const;
    void LateUpdate() override;
};

// A number field and a text field, shown on the text widget when there is one.
class DigitalGauge : public Behaviour {
public:
    float number = 0.0f;
    std::string text;
    int decimals = 0;
    Ref<Text> numberText;
    Ref<Text> textText;

    void LateUpdate() override;

private:
    // What was last written to numberText, from which number (rounded when it has no decimals).
    std::string shown_;
    const Text* shownOn_ = nullptr;
    std::uint64_t shownBits_ = 0;
    int shownDecimals_ = -1;
};

// Writes `value` in decimal into `text`, as std::to_string gives it, when the text reads
// otherwise (a gauge or a label fed the same number every frame writes nothing).
void WriteWholeNumber(std::string& text, int value);

}  // namespace engine
