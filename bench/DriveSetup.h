#pragma once
// What a drive needs before "Game" loads: Pickups bought as the dealership buys them (slots 0 to
// count - 1) and the garage's choice of free roam on the first world, by day, in slot 0.

#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"

namespace bench_drive {

inline void BuyPickupsAndChooseTheFirstWorld(int count) {
    using namespace engine;
    for (int slot = 0; slot < count; ++slot) {
        GameObject* shown = Instantiate(Resources::LoadPrefab("MainVehicles/Pickup"));
        OwnedVehicles::BuyVehicle(0, VehicleType::Truck, "Pickup",
                                  shown->GetComponent<DefaultData>(), shown->transform());
        Destroy(shown);
    }
    PlayerPrefs::EndFrame();
    GamePlayData::current.mode = GameMode::FreeRoam;
    GamePlayData::current.terrain = 0;
    GamePlayData::current.vehicle = 0;
    GamePlayData::current.dayNight = 0;
}

}  // namespace bench_drive
