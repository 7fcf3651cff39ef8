#pragma once
// The suspension fixture's models (tests/fixtures/suspension) with a garage catalogue: trucks
// are the builder model (five body-mod categories) and the plain truck, atvs the ATV, and one
// prebuilt template; purchases made the way the dealership makes them.

#include <gtest/gtest.h>

#include "core/DefaultData.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "vehicle/VehicleObjects.h"

namespace garage_testing {

class GarageTest : public suspension_testing::SuspensionTest {
protected:
    void SetUp() override {
        SuspensionTest::SetUp();
        engine::GameObject* holder = engine::GameObject::Create("VehicleObjects");
        catalogue = holder->AddComponent<VehicleObjects>();
        catalogue->trucks = {"Builder", "Truck"};
        catalogue->atvs = {"ATV"};
        prebuiltModel = engine::GameObject::Create("PrebuiltModel", holder->transform());
        catalogue->prebuilt = {prebuiltModel};
        engine::Engine::Step();
        ASSERT_EQ(VehicleObjects::instance.Get(), catalogue);
    }
    // A purchase of catalogue entry `index` of `type`, from a copy of its model.
    static void Buy(VehicleType type, int index) {
        engine::GameObject* model = OwnedVehicles::GetPrefabByType(type, index);
        ASSERT_NE(model, nullptr);
        engine::GameObject* shown = engine::Instantiate(model);
        OwnedVehicles::BuyVehicle(index, type, shown->name, shown->GetComponent<DefaultData>(),
                                  shown->transform());
        engine::Destroy(shown);
    }
    VehicleObjects* catalogue = nullptr;
    engine::GameObject* prebuiltModel = nullptr;
};

}  // namespace garage_testing
