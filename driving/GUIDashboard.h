#pragma once
// The drive's dashboard: each frame it feeds the engine speed, the road speed (km/h) and the
// gear of the shown vehicle to the gauges. With a vehicle changer the shown vehicle is its
// active one, taken in the same frame. Any gauge left unset is skipped.

#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"
#include "platform/vehicle_physics/DrivingScene.h"

class GUIDashboard : public engine::Behaviour {
public:
    static constexpr float kKilometresPerHour = 3.6f;  // per m/s

    engine::Ref<engine::VehicleController> vehicleController;
    engine::Ref<engine::VehicleChanger> vehicleChanger;
    engine::Ref<engine::AnalogGauge> analogRpmGauge;
    engine::Ref<engine::AnalogGauge> analogSpeedGauge;
    engine::Ref<engine::DigitalGauge> digitalSpeedGauge;
    engine::Ref<engine::DigitalGauge> digitalGearGauge;

    void Update() override;
};
