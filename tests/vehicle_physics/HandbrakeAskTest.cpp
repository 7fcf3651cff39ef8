// Handbrake asks: the strongest ask of a frame, whatever order its writers run in, is taken for
// the physics steps of the next frame only.

#include <cmath>
#include <limits>
#include <vector>

#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::TestVehicle;
using vehicle_testing::VehicleTest;

namespace {

// Asks every frame, or in one frame only when `frames` is 1.
class HandbrakeWriter : public Behaviour {
public:
    Ref<VehicleController> vc;
    float amount = 0.0f;
    int frames = -1;  // -1: every frame
    void Update() override {
        if (frames == 0) return;
        if (frames > 0) --frames;
        vc->RequestHandbrake(amount);
    }
};

class HandbrakeAskTest : public VehicleTest {
protected:
    HandbrakeWriter* Writer(VehicleController* vc, float amount, const char* name) {
        auto* w = GameObject::Create(name)->AddComponent<HandbrakeWriter>();
        w->vc = vc;
        w->amount = amount;
        return w;
    }
};

TEST_F(HandbrakeAskTest, TheStrongestAskOfTheFrameIsTakenWhicheverOrderTheWritersRunIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> asks;  // in the writers' update order
        float taken;
    };
    const Case cases[] = {
        {{0.3f, 0.8f}, 0.8f}, {{0.8f, 0.3f}, 0.8f}, {{0.0f, 0.5f, 0.2f}, 0.5f}, {{2.0f}, 1.0f},
        {{-1.0f}, 0.0f},      {{nan, 0.4f}, 0.4f},  {{0.4f, nan}, 0.4f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        TestVehicle v = Vehicle({x += 10.0f, 5, 0});
        v.vc->input.handbrake = 0.1f;  // the driver's own input stays as written
        std::vector<HandbrakeWriter*> writers;
        for (float a : c.asks) writers.push_back(Writer(v.vc, a, "Writer"));
        Engine::Steps(3);
        EXPECT_FLOAT_EQ(v.vc->handbrakeAsk(), c.taken) << "first ask " << c.asks[0];
        EXPECT_FLOAT_EQ(v.vc->input.handbrake, 0.1f);
    }
}

TEST_F(HandbrakeAskTest, AnAskHoldsForTheStepsOfTheNextFrameOnly) {
    TestVehicle v = Vehicle({0, 5, 0});
    HandbrakeWriter* once = Writer(v.vc, 0.7f, "Once");
    once->frames = 1;
    Engine::Step();
    EXPECT_EQ(v.vc->handbrakeAsk(), 0.0f) << "the frame's own steps ran before the ask";
    Engine::Step();
    EXPECT_FLOAT_EQ(v.vc->handbrakeAsk(), 0.7f);
    Engine::Step();
    EXPECT_EQ(v.vc->handbrakeAsk(), 0.0f) << "cleared when nobody asks again";

    // Asks left over when the vehicle is switched off do not come back with it.
    once->frames = 1;
    Engine::Step();
    v.vc->SetEnabled(false);
    v.vc->SetEnabled(true);
    Engine::Step();
    EXPECT_EQ(v.vc->handbrakeAsk(), 0.0f);
}

}  // namespace
