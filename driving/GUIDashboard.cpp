/*
 * Picks the vehicle to show, then copies its readings into the gauges. With no vehicle the gauges
 * are not written and keep their last values.
 */
#include "driving/GUIDashboard.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(GUIDashboard, engine::Behaviour) {
    t.Field("vehicleController", &GUIDashboard::vehicleController)
        .AtRunTime();  // the driven vehicle
    t.Field("vehicleChanger", &GUIDashboard::vehicleChanger);
    t.Field("analogRpmGauge", &GUIDashboard::analogRpmGauge);
    t.Field("analogSpeedGauge", &GUIDashboard::analogSpeedGauge);
    t.Field("digitalSpeedGauge", &GUIDashboard::digitalSpeedGauge);
    t.Field("digitalGearGauge", &GUIDashboard::digitalGearGauge);
}

void GUIDashboard::Update() {
    const engine::VehicleController* vc = nullptr;
    if (engine::VehicleChanger* changer = vehicleChanger.Get()) {
        engine::VehicleController* active = changer->activeVehicle();
        // The field mirrors the changer's choice, including null when no vehicle is active, so a
        // vehicle assigned by hand lasts only while no changer is set.
        vehicleController = active;
        vc = active;
    } else {
        vc = vehicleController.Get();
    }
    if (!vc) return;
    // The controller's speed is in metres per second: 25 m/s shows as 90 on both speed gauges.
    const float speed = vc->speed() * kKilometresPerHour;
    if (engine::AnalogGauge* rpm = analogRpmGauge.Get()) rpm->value = vc->engine.rpm;
    if (engine::AnalogGauge* gauge = analogSpeedGauge.Get()) gauge->value = speed;
    if (engine::DigitalGauge* gauge = digitalSpeedGauge.Get()) gauge->number = speed;
    if (engine::DigitalGauge* gear = digitalGearGauge.Get())
        engine::WriteWholeNumber(gear->text, vc->gearbox.currentGear);
}
