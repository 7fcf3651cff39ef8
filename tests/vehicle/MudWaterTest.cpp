// Mud and water under a small four-wheel vehicle on a flat terrain whose four quarters meet
// under it, one wheel over each; a quarter's ground texture gives its wheel "Default" (0),
// "Mud" (1) or "Water" (2) through the scene's ground table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/support/MemoryStore.h"
#include "tests/vehicle_physics/VehicleFixture.h"
#include "vehicle/MudWater.h"
#include "vehicle/VehicleBuilder.h"

using namespace engine;

namespace {

constexpr int kDry = 0, kMud = 1, kWater = 2;
constexpr float kMudLimit = 4.4444447f;
constexpr float kLowRange = 4.7222223f;
constexpr int kSlot = 2;

// Sets the body's speed along its forward axis each frame before the mud reads it.
class SpeedSetter : public Behaviour {
public:
    Ref<Rigidbody> body;
    float kmh = -1.0f;  // below 0: left to the physics
    void Update() override {
        if (kmh >= 0.0f) body->SetVelocity(transform()->forward() * (kmh / 3.6f));
    }
};

struct Rig {
    vehicle_testing::TestVehicle v;
    SpeedSetter* speed = nullptr;
    VehicleBuilder* builder = nullptr;
    MudWater* mw = nullptr;
    std::vector<ParticleSystem*> mud, water;
};

class MudWaterTest : public vehicle_testing::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        GamePlayData::current.vehicle = kSlot;
        terrain_ = FlatTerrain(64, 65, 2);
        Terrain(terrain_);
        auto* table = GameObject::Create("GroundDetection")->AddComponent<GroundDetection>();
        table->groundEntities = {
            {"Default", {-1, -1}, "Default"}, {"Mud", {kMud}, "Mud"}, {"Water", {kWater}, "Water"}};
    }
    // The quarters are 32 m cells; the vehicle stands with its centre on their corner.
    void Ground(int fl, int fr, int rl, int rr) { terrain_->textureIndices = {rl, rr, fl, fr}; }
    void Ground(int all) { Ground(all, all, all, all); }

    static ParticleSystem* Spray(Transform* parent, const std::string& name) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->Stop();
        return ps;
    }

    // The local player's vehicle unless named otherwise; `extraWheels` more wheel controllers
    // after the four (the controller listed those when it was added), each with sprays.
    Rig Make(const std::string& name = "Truck(Clone)_savedindex-2", int extraWheels = 0) {
        vehicle_testing::VehicleSetup setup;
        setup.name = name;
        Rig r;
        r.v = Vehicle({0, RestHeight(setup), 0}, setup);
        Transform* holder = r.v.root->transform()->Find("Wheel Controllers");
        for (int i = 0; i < extraWheels; ++i) {
            GameObject* go = GameObject::Create("Extra" + std::to_string(i), holder);
            go->transform()->SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0, 0});
            auto* w = go->AddComponent<WheelController>();
            w->spring.maxLength = w->spring.length = setup.travel;
            r.v.wheels.push_back(w);
            r.v.vc->wheels.emplace_back(w);
        }
        r.speed = r.v.root->AddComponent<SpeedSetter>();
        r.speed->body = r.v.rb;
        r.builder = r.v.root->AddComponent<VehicleBuilder>();
        r.mw = r.v.root->AddComponent<MudWater>();
        r.mw->VehicleController = r.v.vc;
        for (size_t i = 0; i < r.v.wheels.size(); ++i) {
            Transform* at = r.v.wheels[i]->transform();
            r.mud.push_back(Spray(at, "Mud"));
            r.water.push_back(Spray(at, "Water"));
            r.mw->mud.emplace_back(r.mud.back());
            r.mw->water.emplace_back(r.water.back());
        }
        return r;
    }

    // Settled on dry ground past the second reading of the friction defaults.
    Rig Settled(const std::string& name = "Truck(Clone)_savedindex-2") {
        Ground(kDry);
        Rig r = Make(name);
        Engine::Steps(20);
        return r;
    }

    static bool Stored() { return SaveSystem::IsVehicleDirty(kSlot); }

    std::shared_ptr<TerrainData> terrain_;
    test_support::MemoryStore store_;
};

// The float speed that the mud reads as exactly 10 km/h.
float ExactlyTenKmh() {
    float v = 10.0f / 3.6f;
    for (int i = 0; i < 8 && v * 3.6f != 10.0f; ++i)
        v = std::nextafter(v, v * 3.6f < 10.0f ? 100.0f : 0.0f);
    return v * 3.6f;
}

TEST_F(MudWaterTest, SpraysPlayOnTheirGroundAboveTenKmhOnly) {
    const float ten = ExactlyTenKmh();
    ASSERT_EQ(ten, 10.0f);
    struct Case {
        int ground;
        float kmh;
        bool mud, water;
    };
    const Case cases[] = {
        {kMud, 0.0f, false, false},  {kMud, ten, false, false},   {kMud, 10.05f, true, false},
        {kMud, 30.0f, true, false},  {kWater, ten, false, false}, {kWater, 10.05f, false, true},
        {kDry, 30.0f, false, false}, {kMud, 5.0f, false, false},
    };
    Rig r = Settled();
    for (const Case& c : cases) {
        SCOPED_TRACE("ground " + std::to_string(c.ground) + " at " + std::to_string(c.kmh));
        Ground(c.ground);
        r.speed->kmh = c.kmh;
        Engine::Steps(2);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(r.mud[i]->isPlaying(), c.mud) << "wheel " << i;
            EXPECT_EQ(r.water[i]->isPlaying(), c.water) << "wheel " << i;
        }
    }
}

TEST_F(MudWaterTest, NinetyFramesInMudMakeItDirtyAndNinetyInWaterWashItInTheSceneAndTheStore) {
    struct Case {
        int ground;
        bool dirtyBefore, dirtyAfter;
    };
    for (const Case& c : {Case{kMud, false, true}, Case{kWater, true, false}}) {
        SCOPED_TRACE(c.ground == kMud ? "mud" : "water");
        Engine::Reset();
        SetUp();
        SaveSystem::SetVehicleDirty(kSlot, c.dirtyBefore ? 1 : 0);
        Rig r = Settled();
        ASSERT_EQ(r.builder->isDirty, c.dirtyBefore) << "the build reads the stored dirt";
        Ground(c.ground);
        Engine::Steps(89);
        EXPECT_EQ(r.builder->isDirty, c.dirtyBefore);
        EXPECT_EQ(Stored(), c.dirtyBefore);
        Engine::Step();
        EXPECT_EQ(r.builder->isDirty, c.dirtyAfter);
        EXPECT_EQ(Stored(), c.dirtyAfter);
        EXPECT_EQ(r.mw->insideMudCounter + r.mw->insideWaterCounter, 0) << "counting again";
    }
}

TEST_F(MudWaterTest, MudFramesAddUpOverVisits) {
    Rig r = Settled();
    Ground(kMud);
    Engine::Steps(89);
    Ground(kDry);
    Engine::Steps(50);
    EXPECT_FALSE(r.builder->isDirty);
    EXPECT_EQ(r.mw->insideMudCounter, 89) << "dry ground keeps the count";
    Ground(kMud);
    Engine::Step();
    EXPECT_TRUE(r.builder->isDirty);
    EXPECT_TRUE(Stored());
}

TEST_F(MudWaterTest, MudAndWaterAtOnceCountTowardBothAndTheFirstToNinetyActs) {
    SaveSystem::SetVehicleDirty(kSlot, 1);
    Rig r = Settled();
    Ground(kWater);
    Engine::Steps(30);
    Ground(kMud, kWater, kDry, kDry);
    Engine::Steps(59);
    EXPECT_TRUE(r.builder->isDirty);
    EXPECT_EQ(r.mw->insideMudWheels, 1);
    EXPECT_EQ(r.mw->insideWaterWheels, 1);
    Engine::Step();  // the 90th frame in water
    EXPECT_FALSE(r.builder->isDirty);
    EXPECT_FALSE(Stored());
    Engine::Steps(30);  // and the 90th in mud
    EXPECT_TRUE(r.builder->isDirty);
    EXPECT_TRUE(Stored());
    EXPECT_FLOAT_EQ(r.v.vc->engine.maxPower, r.mw->startTorque / 3) << "mud slows it meanwhile";
}

TEST_F(MudWaterTest, AVehicleThatIsNotTheLocalPlayersOwnWritesNothingToTheStore) {
    const char* names[] = {"Truck(Clone)", "Truck(Clone)_savedindex-1", "other_player"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Engine::Reset();
        SetUp();
        SaveSystem::SetVehicleDirty(kSlot, 0);
        SaveSystem::SetVehicleDirty(1, 1);
        Rig r = Settled(name);
        Ground(kMud);
        Engine::Steps(90);
        EXPECT_TRUE(r.builder->isDirty) << "the scene shows the dirt";
        EXPECT_FALSE(Stored());
        Ground(kWater);
        Engine::Steps(90);
        EXPECT_FALSE(r.builder->isDirty);
        EXPECT_TRUE(SaveSystem::IsVehicleDirty(1));
    }
}

TEST_F(MudWaterTest, MudTakesTwoThirdsOfThePowerLimitsTheSpeedAndBrakesAboveTheLimit) {
    Rig r = Settled();
    VehicleController* vc = r.v.vc;
    const float power = vc->engine.maxPower;
    EXPECT_FLOAT_EQ(r.mw->startTorque, power);
    Ground(kMud, kDry, kDry, kDry);  // one wheel is enough
    Engine::Step();
    EXPECT_FLOAT_EQ(vc->engine.maxPower, power / 3);
    EXPECT_FLOAT_EQ(vc->speedLimiter, kMudLimit);
    for (WheelController* w : r.v.wheels) {
        EXPECT_FLOAT_EQ(w->sideFriction.slipCoefficient, 2.0f);
        EXPECT_FLOAT_EQ(w->sideFriction.forceCoefficient, 2.0f);
        EXPECT_FLOAT_EQ(w->forwardFriction.forceCoefficient, 0.7f);
    }
    EXPECT_EQ(vc->handbrakeAsk(), 0.0f) << "standing still";
    r.speed->kmh = 20.0f;
    Engine::Steps(2);
    EXPECT_EQ(vc->handbrakeAsk(), 1.0f) << "above the mud limit";
    r.speed->kmh = 0.0f;
    Engine::Steps(2);
    EXPECT_EQ(vc->handbrakeAsk(), 0.0f);

    Ground(kDry);
    Engine::Step();
    EXPECT_FLOAT_EQ(vc->engine.maxPower, power);
    EXPECT_EQ(vc->speedLimiter, 0.0f);
    for (WheelController* w : r.v.wheels) {
        EXPECT_FLOAT_EQ(w->sideFriction.slipCoefficient, 1.0f);
        EXPECT_FLOAT_EQ(w->sideFriction.forceCoefficient, 1.0f);
        EXPECT_FLOAT_EQ(w->forwardFriction.forceCoefficient, 1.0f);
    }
}

// The low range's limit stands in mud (the mud limit only fills an empty one), is replaced by
// the mud limit from a spray stop on, and is back after the mud whatever happened in it; a
// range change in mud is what leaving keeps. The same for a power other than the engine's own
// (100), which mud leaves alone until a spray stop.
TEST_F(MudWaterTest, LeavingMudGivesBackTheLimitAndPowerInForceOnEnteringOrSetInIt) {
    struct Case {
        const char* name;
        float limitOnEntering, powerOnEntering;
        float sprayKmh;    // a spray plays at this speed, then stops; below 0: none
        float panelInMud;  // the panel's limit written in mud; below 0: none
        float limitInMud, powerInMud;
        float limitAfter, powerAfter;
    };
    const float third = 100.0f / 3;
    const Case cases[] = {
        {"high range", 0.0f, 100, -1, -1, kMudLimit, third, 0.0f, 100},
        {"low range", kLowRange, 100, -1, -1, kLowRange, third, kLowRange, 100},
        {"low range, a spray stops", kLowRange, 100, 20, -1, kMudLimit, third, kLowRange, 100},
        {"high range, low range in mud", 0.0f, 100, -1, kLowRange, kLowRange, third, kLowRange,
         100},
        {"low range, high range in mud", kLowRange, 100, -1, 0.0f, kMudLimit, third, 0.0f, 100},
        {"other power", 0.0f, 80, -1, -1, kMudLimit, 80, 0.0f, 80},
        {"other power, a spray stops", 0.0f, 80, 20, -1, kMudLimit, third, 0.0f, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        Rig r = Settled();
        VehicleController* vc = r.v.vc;
        ASSERT_FLOAT_EQ(r.mw->startTorque, 100.0f);
        vc->speedLimiter = c.limitOnEntering;
        vc->engine.maxPower = c.powerOnEntering;
        Engine::Step();
        Ground(kMud);
        Engine::Steps(5);
        if (c.sprayKmh >= 0) {
            r.speed->kmh = c.sprayKmh;
            Engine::Steps(2);
            ASSERT_TRUE(r.mud[0]->isPlaying());
            EXPECT_FLOAT_EQ(vc->speedLimiter,
                            c.limitOnEntering > 0 ? c.limitOnEntering : kMudLimit);
            r.speed->kmh = 0;
            Engine::Step();
            ASSERT_FALSE(r.mud[0]->isPlaying());
            r.speed->kmh = -1;
        }
        if (c.panelInMud >= 0) vc->speedLimiter = c.panelInMud;
        Engine::Steps(3);
        EXPECT_FLOAT_EQ(vc->speedLimiter, c.limitInMud);
        EXPECT_FLOAT_EQ(vc->engine.maxPower, c.powerInMud);
        Ground(kDry);
        Engine::Steps(2);
        EXPECT_FLOAT_EQ(vc->speedLimiter, c.limitAfter);
        EXPECT_FLOAT_EQ(vc->engine.maxPower, c.powerAfter);
    }
}

// Through water in low range: the water sprays start and stop, and the range keeps its limit and
// the engine its power.
TEST_F(MudWaterTest, ASprayStoppingOutsideMudLeavesTheLowRangeAndThePower) {
    Rig r = Settled();
    VehicleController* vc = r.v.vc;
    vc->speedLimiter = kLowRange;
    vc->engine.maxPower = 80;
    Ground(kWater);
    r.speed->kmh = 20;
    Engine::Steps(2);
    ASSERT_TRUE(r.water[0]->isPlaying());
    r.speed->kmh = 0;
    Engine::Step();
    ASSERT_FALSE(r.water[0]->isPlaying());
    Ground(kDry);
    Engine::Steps(2);
    EXPECT_FLOAT_EQ(vc->speedLimiter, kLowRange);
    EXPECT_FLOAT_EQ(vc->engine.maxPower, 80.0f);
}

// The defaults read again on the tenth frame are the tires' own, never the mud's, whether the
// vehicle starts in mud or its own set-up changes them before it drives into mud.
TEST_F(MudWaterTest, TheFrictionDefaultsAreReadOnlyOutsideMud) {
    struct Case {
        const char* name;
        int setUpFrame;  // the frame the vehicle's set-up changes the forward grip; 0: never
        int mudFrom;
        float forwardAfter;
    };
    const Case cases[] = {
        {"starts in mud", 0, 0, 1.0f},
        {"set up, then into mud before the tenth frame", 3, 5, 1.3f},
        {"set up, then into mud after it", 3, 12, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        Ground(c.mudFrom == 0 ? kMud : kDry);
        Rig r = Make();
        for (int frame = 1; frame <= 30; ++frame) {
            if (frame == c.setUpFrame)
                for (WheelController* w : r.v.wheels) w->forwardFriction.forceCoefficient = 1.3f;
            if (frame == c.mudFrom) Ground(kMud);
            Engine::Step();
        }
        Ground(kDry);
        Engine::Steps(20);
        for (WheelController* w : r.v.wheels) {
            EXPECT_FLOAT_EQ(w->forwardFriction.forceCoefficient, c.forwardAfter);
            EXPECT_FLOAT_EQ(w->sideFriction.forceCoefficient, 1.0f);
            EXPECT_FLOAT_EQ(w->sideFriction.slipCoefficient, 1.0f);
        }
        // A second visit restores the same.
        Ground(kMud);
        Engine::Steps(5);
        Ground(kDry);
        Engine::Step();
        EXPECT_FLOAT_EQ(r.v.wheels[0]->forwardFriction.forceCoefficient, c.forwardAfter);
    }
}

TEST_F(MudWaterTest, WheelsPastTheEighthAreLeftAlone) {
    Ground(kDry);
    Rig r = Make("Truck(Clone)_savedindex-2", 6);
    ASSERT_EQ(r.v.vc->wheels.size(), 10u);
    Engine::Steps(20);
    Ground(kMud);
    r.speed->kmh = 20;
    Engine::Steps(3);
    for (size_t i = 0; i < 10; ++i) {
        const bool covered = i < 8;
        SCOPED_TRACE("wheel " + std::to_string(i));
        EXPECT_EQ(r.v.vc->wheels[i]->activeFrictionPreset().name, "Mud");
        EXPECT_EQ(r.mud[i]->isPlaying(), covered);
        EXPECT_FLOAT_EQ(r.v.vc->wheels[i]->forwardFriction.forceCoefficient, covered ? 0.7f : 1.0f);
    }
    EXPECT_EQ(r.mw->insideMudWheels, 8);
    EXPECT_EQ(r.mw->groundName.size(), 8u);
}

}  // namespace
