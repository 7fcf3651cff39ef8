#pragma once
// The vehicle step behind vehicle_physics.h. Internal to the package.

#include <vector>

#include "platform/vehicle_physics.h"

namespace engine {

class VehicleSim {
public:
    // The enabled controllers, in the order they were enabled.
    static std::vector<VehicleController*>& Vehicles();
    // Rays, springs, tire friction, brakes and drivetrain for one physics step.
    static void Step(VehicleController& vc, float dt);
    // Which side of its vehicle a wheel is on.
    static bool IsLeft(const VehicleController& vc, const WheelController& w);
    static void SetLeft(WheelController& w, bool left) { w.left_ = left; }
    // At the start of a frame: the previous frame's handbrake asks become this frame's.
    static void TakeHandbrakeAsks(VehicleController& vc) {
        vc.handbrakeTaken_ = vc.handbrakeAsked_;
        vc.handbrakeAsked_ = 0.0f;
    }
};

}  // namespace engine
