// Vehicle dynamics: suspension and dampers, drive and limiter, the engine speed, brakes on a
// slope (also asked for by components), ground presets, differentials (also with a wheel in the
// air), long runs, drops and trailers.

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::TestVehicle;
using vehicle_testing::VehicleSetup;
using vehicle_testing::VehicleTest;

namespace {

// Runs whole vehicles through the physics engine and checks what comes out: heights, speeds,
// loads, gears and wheel spins. A test lays a terrain or a ramp, places vehicles at the height
// where their springs should balance, lets them settle for some steps, then writes the driver's
// input and steps on while it measures. One step is 0.02 s, so 50 of them make a second. Ramp
// tests and lifted-wheel tests have fixtures of their own that return a vehicle already settled.
// Peak values are gathered step by step, because an overshoot may be gone again by the end of a
// run.
class DynamicsTest : public VehicleTest {};

// Two vehicles that differ in spring force and name stand 20 m apart on the same terrain, so one
// run of three seconds gives both sags for comparison.
TEST_F(DynamicsTest, AtRestEachSpringCarriesItsShareOfTheWeightAStifferOneSagsLessAndItIdles) {
    Terrain(FlatTerrain(128));
    VehicleSetup soft, stiff;
    stiff.springForce = 60000;
    stiff.name = "Stiff";
    TestVehicle a = Vehicle({-10, RestHeight(soft), 0}, soft);
    TestVehicle b = Vehicle({10, RestHeight(stiff), 0}, stiff);
    Engine::Steps(150);
    // At rest the root stands one wheel radius plus the remaining spring length above the ground.
    // RestHeight minus the radius is therefore the spring's length, and the travel minus that
    // length is its compression.
    float sagSoft = soft.travel - RestHeight(soft) + soft.radius;  // the compression to expect
    float sagStiff = stiff.travel - RestHeight(stiff) + stiff.radius;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(soft.travel - a.wheels[i]->spring.length, sagSoft, 0.004f)
            << "soft wheel " << i;
        EXPECT_NEAR(stiff.travel - b.wheels[i]->spring.length, sagStiff, 0.004f)
            << "stiff wheel " << i;
        EXPECT_TRUE(a.wheels[i]->isGrounded());
        // The four wheels share the weight equally, so a wheel must carry mass times 9.81 over 4,
        // within 3 %.
        EXPECT_NEAR(a.wheels[i]->load(), soft.mass * 9.81f / 4, soft.mass * 9.81f / 4 * 0.03f);
    }
    EXPECT_LT(sagStiff, sagSoft * 0.6f);
    EXPECT_NEAR(a.root->transform()->position().y, RestHeight(soft), 0.005f);
    EXPECT_LT(a.rb->velocity().magnitude(), 0.01f) << "it stands still";
    EXPECT_NEAR(a.root->transform()->position().x, -10.0f, 0.01f);
    EXPECT_NEAR(a.root->transform()->position().z, 0.0f, 0.01f);
    EXPECT_EQ(a.vc->gearbox.currentGear, 1);
    EXPECT_FLOAT_EQ(a.vc->engine.rpm, a.vc->engine.idleRpm) << "in gear at rest the engine idles";
}

// A damping force held for a whole step can take more speed from a corner than it has and send it
// back up. With 1e6 in both directions that would show as a large upward velocity just after
// landing.
TEST_F(DynamicsTest, ADamperStrongerThanTheBodyCanTakeStopsTheDropButNeverThrowsItBack) {
    Terrain(FlatTerrain(128));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup) + 0.2f, 0}, setup);
    for (WheelController* w : v.wheels) w->damper.bumpForce = w->damper.reboundForce = 1e6f;
    // Starting from zero means the fall itself, whose velocity is negative, never counts.
    float fastestUp = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Engine::Step();
        fastestUp = std::max(fastestUp, v.rb->velocity().y);
    }
    // It lands at 1.8 m/s; the springs alone lift it by a few centimetres a second.
    EXPECT_LT(fastestUp, 0.5f);
}

// Both vehicles get the same throttle and differ in the limiter alone, so the free one shows that
// the speed was there to be had. They start at z -400 of a terrain reaching from -512 to 512,
// which leaves room for ten seconds of driving.
TEST_F(DynamicsTest, FullThrottleAcceleratesOnFlatGroundAndTheLimiterCapsTheSpeed) {
    Terrain(FlatTerrain(1024, 65));
    VehicleSetup setup;
    TestVehicle free = Vehicle({-10, RestHeight(setup), -400}, setup);
    setup.name = "Limited";
    TestVehicle limited = Vehicle({10, RestHeight(setup), -400}, setup);
    limited.vc->speedLimiter = 8.0f;
    // One second to settle on the springs before the throttle opens, so that the speeds measured
    // come from the drive and not from the landing.
    Engine::Steps(50);
    free.vc->input.vertical = 1;
    limited.vc->input.vertical = 1;
    Engine::Steps(100);
    EXPECT_GT(free.vc->forwardSpeed(), 5.0f) << "two seconds of throttle";
    Engine::Steps(400);
    EXPECT_GT(free.vc->forwardSpeed(), 20.0f);
    EXPECT_GT(free.vc->gearbox.currentGear, 1) << "the automatic gearbox shifted up";
    EXPECT_NEAR(limited.vc->forwardSpeed(), 8.0f, 0.5f);
    // The limiter may undershoot by half a metre a second, but it may overshoot by no more than
    // 0.2.
    EXPECT_LE(limited.vc->forwardSpeed(), 8.2f);
    EXPECT_NEAR(free.root->transform()->position().x, -10.0f, 0.2f) << "it runs straight";
}

// With its centre of mass low, near the ground, a fast vehicle covers the distance its speed
// says: the sweep against tunnelling does not take the ground under it for a hit.
TEST_F(DynamicsTest, AFastVehicleWithALowCentreOfMassCoversTheDistanceItsSpeedSays) {
    Terrain(FlatTerrain(2048, 65));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup), -900}, setup);
    v.root->AddComponent<CenterOfMass>()->offset = {0, -0.4f, 0};
    Engine::Steps(50);
    v.vc->speedLimiter = 40.0f;
    v.vc->input.vertical = 1;
    // Adds 1 m/s before each of 50 steps, which makes the vehicle fast within a second instead of
    // after a long run-up. Adding to the present velocity keeps its vertical and sideways parts.
    for (int i = 0; i < 50; ++i) {
        v.rb->SetVelocity(v.rb->velocity() + Vector3(0, 0, 1));
        Engine::Step();
    }
    for (int second = 0; second < 3; ++second) {
        // Position and speed are both taken at the start of the second. At 40 m/s the vehicle must
        // then move on by more than 36 m; were the sweep to cut its moves short, the velocity
        // would still read 40 while the position fell behind.
        const float z = v.root->transform()->position().z;
        const float speed = v.vc->forwardSpeed();
        Engine::Steps(50);
        ASSERT_GT(speed, 30.0f);
        EXPECT_GT(v.root->transform()->position().z - z, 0.9f * speed) << "second " << second;
    }
}

// Full throttle in first gear with the wheels in the air: they spin up to the engine's limit
// and no further, whichever of them the differentials let run.
TEST_F(DynamicsTest, WheelsSpinningInTheAirKeepTheEngineWithinItsLimit) {
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, 5, 0}, setup);
    // Without gravity the vehicle stays up at 5 m, so the wheels meet no ground that could hold
    // their spin down.
    v.rb->useGravity = false;
    // The front axle is driven too and the rear one gets a half-strength limited slip, so the
    // engine's limit has to hold across two axles whose wheels may turn at different speeds.
    v.vc->axles[0].powerCoefficient = 1;
    v.vc->axles[1].differentialType = DifferentialType::LimitedSlip;
    v.vc->axles[1].differentialStrength = 0.5f;
    v.vc->input.vertical = 1;
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        Engine::Step();
        highest = std::max(highest, v.vc->engine.rpm);
        // An upshift would bring the engine speed down and hide an overshoot, so the gearbox has
        // to stay in first throughout.
        ASSERT_EQ(v.vc->gearbox.currentGear, 1);
    }
    EXPECT_GT(highest, 0.9f * v.vc->engine.maxRpm) << "it reached the limiter";
    EXPECT_LE(highest, 1.01f * v.vc->engine.maxRpm);
}

// Rolling at 25 m/s in first gear of a manual gearbox, off the throttle, faster than the gear
// takes the engine (its limit is at 18 m/s): the engine stays at its limit and brakes the
// vehicle down to that speed; in neutral it rolls on.
TEST_F(DynamicsTest, TheGroundNeverRevsTheEnginePastItsLimitTheEngineBrakesInstead) {
    Terrain(FlatTerrain(2048, 65));
    VehicleSetup setup;
    // Engine speed at the limit turned into road speed: 6000 rpm over 9.5493 is 628 rad/s, over
    // the gear's overall ratio of 14 is 44.9 rad/s at the wheel, and times a radius of 0.4 m about
    // 18 m/s.
    const float limitSpeed = 6000.0f / 9.5493f / 14.0f * setup.radius;
    // First gear, then neutral. The first vehicle is still there during the second run, hence the
    // different x and name.
    for (int gear : {1, 0}) {
        SCOPED_TRACE(gear);
        setup.name = gear ? "InGear" : "Neutral";
        TestVehicle v = Vehicle({gear ? -10.0f : 10.0f, RestHeight(setup), -900}, setup);
        v.vc->gearbox.type = GearboxType::Manual;
        v.vc->gearbox.currentGear = gear;
        Engine::Steps(25);
        // Sets the body's speed at once, so the wheels are brought up to 25 m/s by the ground and
        // not by the engine.
        v.rb->SetVelocity({0, 0, 25});
        float highest = 0;
        for (int i = 0; i < 250; ++i) {
            Engine::Step();
            highest = std::max(highest, v.vc->engine.rpm);
        }
        // Holds in both gears and without any margin, unlike the throttle tests, which allow 1 %:
        // here the ground alone pushes the engine.
        EXPECT_LE(highest, v.vc->engine.maxRpm);
        if (gear) {
            EXPECT_NEAR(v.vc->forwardSpeed(), limitSpeed, 1.0f) << "held back by the engine";
            EXPECT_GT(highest, 0.99f * v.vc->engine.maxRpm) << "at its limit meanwhile";
        } else {
            EXPECT_GT(v.vc->forwardSpeed(), 23.0f) << "nothing holds it back";
        }
    }
}

// Set down on the ground with its wheels spinning at the limit in third gear, the automatic
// gearbox does not shift down into gears that would rev the engine past it.
TEST_F(DynamicsTest, TheAutomaticDoesNotShiftDownWhileTheWheelsSpinTooFastForTheLowerGear) {
    Terrain(FlatTerrain(256));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, 5, 0}, setup);
    v.rb->useGravity = false;
    // Manual while in the air, so that third gear stays in while the wheels spin up.
    v.vc->gearbox.type = GearboxType::Manual;
    v.vc->gearbox.currentGear = 3;
    v.vc->input.vertical = 1;
    Engine::Steps(100);
    ASSERT_GT(v.vc->engine.rpm, 0.95f * v.vc->engine.maxRpm) << "spinning at the limit";
    // The automatic takes over only when the wheels are at the limit, and the vehicle is set down
    // in the same moment: the road speed is near zero and the wheel speed is at its highest.
    v.vc->gearbox.type = GearboxType::Automatic;
    v.root->transform()->SetPosition({0, RestHeight(setup), 0});
    v.rb->useGravity = true;
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        Engine::Step();
        highest = std::max(highest, v.vc->engine.rpm);
    }
    EXPECT_LE(highest, 1.01f * v.vc->engine.maxRpm);
    // Guards against passing by never shifting at all: two seconds after touching down a lower
    // gear must be in.
    EXPECT_LT(v.vc->gearbox.currentGear, 3) << "it shifted down once the wheels gripped";
}

// A wheel slammed to the end of its travel meets the bump stop, a stiff spring: its load rises
// over several steps instead of stopping the corner in one.
TEST_F(DynamicsTest, AWheelAtTheEndOfItsTravelMeetsABumpStopNotAWall) {
    Terrain(FlatTerrain(256));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup), 0}, setup);
    Engine::Steps(100);
    const float weight = setup.mass * 9.81f / 4.0f;
    v.rb->SetVelocity({0, -10, 0});  // as landing from 5 m
    float highest = 0;
    for (int i = 0; i < 300; ++i) {
        Engine::Step();
        for (WheelController* w : v.wheels) highest = std::max(highest, w->load());
        // The root must stay above the surface at every step, so a soft stop may not be bought by
        // letting the body sink through.
        ASSERT_GT(v.root->transform()->position().y, 0.0f);
    }
    // The spring alone takes ten times the static load at the end of its travel.
    EXPECT_LT(highest, 30.0f * weight);
    EXPECT_NEAR(v.root->transform()->position().y, RestHeight(setup), 0.05f) << "back at rest";
}

// The same input of -1 means two things in turn: brakes while the vehicle rolls forwards, then
// reverse gear and drive once it has slowed. Gears count 1 and up for forwards, 0 for neutral and
// -1 for reverse.
TEST_F(DynamicsTest, BrakingThenHoldingBackSelectsReverse) {
    Terrain(FlatTerrain(512));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup), 0}, setup);
    Engine::Steps(20);
    v.vc->input.vertical = 1;
    Engine::Steps(100);
    float speed = v.vc->forwardSpeed();
    v.vc->input.vertical = -1;
    Engine::Steps(10);
    // Ten steps are 0.2 s, so losing more than 1 m/s takes over 5 m/s² of braking; merely lifting
    // off the throttle should not pass for it.
    EXPECT_LT(v.vc->forwardSpeed(), speed - 1.0f) << "backwards on the pedal brakes first";
    EXPECT_GT(v.vc->gearbox.currentGear, 0);
    Engine::Steps(300);
    EXPECT_EQ(v.vc->gearbox.currentGear, -1);
    EXPECT_EQ(v.vc->gearbox.gearName(), "R");
    EXPECT_LT(v.vc->forwardSpeed(), -1.0f);
}

// Builds the ramp from a tilted box instead of a terrain and returns the vehicle after two seconds
// on it. Without the handbrake it is already rolling by then, so tests take their start position
// from the returned vehicle.
class SlopeTest : public VehicleTest {
protected:
    // A 20 % slope rising along +z, and a vehicle standing on it facing uphill.
    TestVehicle OnSlope(float handbrake) {
        // A rise of 0.2 for each metre along is an angle of atan(0.2), 11.3 degrees. The negative
        // turn about x lifts the +z end.
        Quaternion tilt = Quaternion::Euler(-std::atan(0.2f) * Mathf::Rad2Deg, 0, 0);
        GameObject* ramp = GameObject::Create("Ramp");
        ramp->transform()->SetRotation(tilt);
        // The box is 1 m thick, so with its centre half a metre down its top face passes within a
        // centimetre of the origin, where the vehicle is placed.
        ramp->transform()->SetPosition({0, -0.5f, 0});
        ramp->AddComponent<BoxCollider>()->size = {40, 1, 200};
        VehicleSetup setup;
        // The rest height is measured along the slope's normal, not straight up, so the offset is
        // tilted like the ramp. The rotation follows separately because Vehicle takes just a
        // position.
        TestVehicle v = Vehicle(tilt * Vector3(0, RestHeight(setup), 0), setup);
        v.root->transform()->SetRotation(tilt);
        v.vc->input.handbrake = handbrake;
        Engine::Steps(100);
        return v;
    }
};

// Ten seconds with under a centimetre of movement: a brake that only opposes motion and lets the
// vehicle creep would fail here.
TEST_F(SlopeTest, TheHandbrakeHoldsTheVehicleOnATwentyPercentSlope) {
    TestVehicle v = OnSlope(1);
    Vector3 start = v.root->transform()->position();
    Engine::Steps(500);
    EXPECT_LT(Vector3::Distance(v.root->transform()->position(), start), 0.01f);
    EXPECT_LT(v.rb->velocity().magnitude(), 0.01f);
}

// Shows that the slope is steep enough to need holding; without this the handbrake tests could
// pass on rolling resistance alone.
TEST_F(SlopeTest, WithoutTheHandbrakeTheVehicleRollsBack) {
    TestVehicle v = OnSlope(0);
    Vector3 start = v.root->transform()->position();
    Engine::Steps(200);
    EXPECT_LT(v.root->transform()->position().z, start.z - 2.0f);
}

namespace {
// Asks for the full handbrake in every Update. An ask lasts for the next frame's steps only, so it
// has to be renewed each frame, and disabling this component is enough to end it.
class HandbrakeHold : public Behaviour {
public:
    Ref<VehicleController> vc;
    void Update() override { vc->RequestHandbrake(1); }
};
}  // namespace

TEST_F(SlopeTest, AHandbrakeAskedEveryFrameHoldsTheVehicleEvenWithoutControlUntilTheAsksStop) {
    TestVehicle v = OnSlope(1);
    auto* hold = v.root->AddComponent<HandbrakeHold>();
    hold->vc = v.vc;
    v.vc->input.handbrake = 0;  // the driver lets go; the ask holds on
    v.vc->canControl = false;
    // The first step runs before an ask has reached the vehicle. In those 0.02 s gravity along the
    // slope, about 1.9 m/s², moves it by less than a millimetre, well inside the tolerance.
    Vector3 start = v.root->transform()->position();
    Engine::Steps(500);
    EXPECT_LT(Vector3::Distance(v.root->transform()->position(), start), 0.01f);
    hold->SetEnabled(false);
    // Control is still off and the driver's handbrake still 0, so the roll that follows shows that
    // the asks alone were holding it.
    Engine::Steps(200);
    EXPECT_LT(v.root->transform()->position().z, start.z - 2.0f);
}

TEST_F(DynamicsTest, EachWheelReportsThePresetOfTheTerrainTextureUnderIt) {
    // 1 m cells; the front left wheel stands over a cell of texture 3, the front right over 4.
    auto data = FlatTerrain(64, 65, 64);
    // Finds the cell under a world position. The 64 m terrain is centred on the origin, hence the
    // 32, and cells lie row by row along z: (-0.8, 1.4) is column 31 of row 33, index 2143, and
    // (0.8, 1.4) the next one, 2144.
    auto cell = [&](float x, float z) -> int& {
        return data->textureIndices[static_cast<size_t>(std::floor(z + 32)) * 64 +
                                    static_cast<size_t>(std::floor(x + 32))];
    };
    cell(-0.8f, 1.4f) = 3;
    cell(0.8f, 1.4f) = 4;
    Terrain(data);
    auto* ground = GameObject::Create("GroundTypes")->AddComponent<GroundDetection>();
    // An entry gives a name, the texture indices it covers and the preset to use. The -1 beside
    // the 3 must not keep the 3 from matching, and the rear wheels' texture is in neither list, so
    // they fall back to Default.
    ground->groundEntities = {{"Mud", {-1, 3}, "Mud"}, {"Water", {4}, "Water"}};
    VehicleSetup setup;
    TestVehicle v = Vehicle({0.0f, RestHeight(setup), 0.0f}, setup);
    for (WheelController* w : v.wheels) w->singleRay = true;
    Engine::Steps(20);
    EXPECT_EQ(v.wheels[0]->activeFrictionPreset().name, "Mud");
    EXPECT_EQ(v.wheels[1]->activeFrictionPreset().name, "Water");
    EXPECT_EQ(v.wheels[2]->activeFrictionPreset().name, "Default");
    EXPECT_EQ(v.wheels[3]->activeFrictionPreset().name, "Default");
    EXPECT_LT(v.wheels[0]->activeFrictionPreset().grip, v.wheels[2]->activeFrictionPreset().grip);
}

// Checks every step and stops at the first bad one, so a failure names the step where the motion
// broke down and not the wreck a minute later.
TEST_F(DynamicsTest, FullThrottleWithFullSteeringForAMinuteStaysFiniteAndAboveTheGround) {
    Terrain(FlatTerrain(512, 129));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup), 0}, setup);
    v.vc->input.vertical = 1;
    v.vc->input.steering = 1;
    float yawTurned = 0, lastYaw = v.root->transform()->eulerAngles().y;
    for (int i = 0; i < 3000; ++i) {
        Engine::Step();
        Transform* t = v.root->transform();
        ASSERT_TRUE(Finite(t->position()) && Finite(v.rb->velocity())) << "step " << i;
        ASSERT_GT(t->position().y, 0.0f) << "step " << i;
        ASSERT_GT(t->up().y, 0.0f) << "upside down at step " << i;
        // DeltaAngle takes the short way round, so passing from 359 to 1 degree counts 2 and not
        // 358. Summed without sign, 720 means two full circles.
        yawTurned += std::fabs(Mathf::DeltaAngle(lastYaw, t->eulerAngles().y));
        lastYaw = t->eulerAngles().y;
    }
    EXPECT_GT(yawTurned, 720.0f) << "it drove round in circles";
    EXPECT_LT(v.root->transform()->position().magnitude(), 100.0f);
}

// At 40 m/s the body falls 0.8 m in a step, enough to pass the surface between two steps unless
// the movement itself is checked.
TEST_F(DynamicsTest, ADropAtFortyMetresASecondOntoTheTerrainLandsOnIt) {
    Terrain(FlatTerrain(256));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, 6, 0}, setup);
    Engine::Step();
    v.rb->SetVelocity({0, -40, 0});
    for (int i = 0; i < 200; ++i) {
        Engine::Step();
        // The root may dip up to 0.3 m below the surface while the fall is being stopped; a
        // vehicle that had gone through would keep falling and fail within a step or two.
        ASSERT_GT(v.root->transform()->position().y, -0.3f) << "step " << i;
    }
    EXPECT_NEAR(v.root->transform()->position().y, RestHeight(setup), 0.05f)
        << "back on its wheels";
}

TEST_F(DynamicsTest, ALockedDifferentialDrivesThroughTheWheelThatGrips) {
    // Ice to the left of x 0, ordinary ground to the right: the left wheels stand on ice.
    auto data = FlatTerrain(512, 65, 256);
    // 256 cells over 512 m are 2 m each, so columns 0 to 127 cover x from -256 to 0.
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 128; ++x) data->textureIndices[static_cast<size_t>(z * 256 + x)] = 7;
    Terrain(data);
    auto* ground = GameObject::Create("GroundTypes")->AddComponent<GroundDetection>();
    FrictionPreset ice;
    ice.name = "Ice";
    ice.grip = 0.02f;
    ground->frictionPresets = {FrictionPreset::Builtin()[0], ice};
    ground->groundEntities = {{"Ice", {7}, "Ice"}};

    // Drives for three seconds with the given rear differential and returns the metres covered.
    // The vehicle is removed and a step run before returning, since the next run starts at the
    // same place.
    auto run = [&](DifferentialType type, float strength) {
        VehicleSetup setup;
        TestVehicle v = Vehicle({0.2f, RestHeight(setup), -200}, setup);
        v.vc->engine.maxPower = 30;  // half the torque does not spin the wheel that grips
        v.vc->axles[1].differentialType = type;
        v.vc->axles[1].differentialStrength = strength;
        Engine::Steps(20);
        v.vc->input.vertical = 1;
        Engine::Steps(150);
        float z = v.root->transform()->position().z + 200;
        Destroy(v.root);
        Engine::Step();
        return z;
    };
    float open = run(DifferentialType::Open, 0);
    float equal = run(DifferentialType::Equal, 0);
    float limitedSlip = run(DifferentialType::LimitedSlip, 1);
    float locked = run(DifferentialType::Locking, 1);
    float unlocked = run(DifferentialType::Locking, 0);
    // Open: the wheel on ice takes the engine to its limiter and the other loses its drive too.
    EXPECT_GT(equal, 3.0f * open) << "open " << open << ", equal " << equal;
    // Sending half the torque to either wheel wastes the half on the ice, so a lock, which lets
    // the gripping wheel take more than its half, must get clearly further.
    EXPECT_GT(locked, equal * 1.2f) << "equal " << equal << ", locked " << locked;
    EXPECT_GT(limitedSlip, equal) << "equal " << equal << ", limited slip " << limitedSlip;
    EXPECT_NEAR(unlocked, open, 0.2f) << "a lock at strength 0 holds nothing";
}

// The vehicle stands on three wheels: the rear left one is lifted out of reach of the ground,
// with the centre of mass moved over the other three.
class LiftedWheelTest : public VehicleTest {
protected:
    struct Spins {
        float lifted, grounded;
    };
    void SetUp() override {
        VehicleTest::SetUp();
        Terrain(FlatTerrain(512));
    }
    static TestVehicle OnThreeWheels(const VehicleSetup& setup, DifferentialType type,
                                     float strength) {
        TestVehicle v = Vehicle({0, RestHeight(setup), -200}, setup);
        // Wheel 2 goes up to 2 m above the root, beyond its reach of the ground.
        v.wheels[2]->transform()->SetLocalPosition({-setup.halfTrack, 2.0f, -setup.halfBase});
        // With the weight in the middle it would lie right on the line between the front left and
        // rear right wheels, and the vehicle could tip onto its empty corner. Moving it forwards
        // and to the right puts it inside the triangle of the three wheels.
        v.rb->centerOfMass = {0.3f, 0.4f, 0.3f};
        v.vc->axles[1].differentialType = type;
        v.vc->axles[1].differentialStrength = strength;
        Engine::Steps(50);
        // These confirm the stance the tests rely on. They are EXPECTs because the fatal ASSERT
        // macros work only in functions that return void.
        EXPECT_FALSE(v.wheels[2]->isGrounded());
        EXPECT_TRUE(v.wheels[3]->isGrounded());
        return v;
    }
    static Spins Rear(const TestVehicle& v) {
        return {v.wheels[2]->angularVelocity(), v.wheels[3]->angularVelocity()};
    }
    static void Remove(const TestVehicle& v) {
        Destroy(v.root);
        Engine::Step();
    }
};

// A lock made of a torque with an upper bound or a soft coupling would let the wheels drift apart
// under this load. Half a second of full throttle with a 1 % tolerance leaves no room for that.
TEST_F(LiftedWheelTest, AFullLockerTurnsBothWheelsAsOneEvenUnderAHeavyTrucksFullTorque) {
    VehicleSetup heavy;
    heavy.mass = 20000;
    heavy.springForce = 500000;  // the sag of the standard vehicle
    heavy.radius = 0.5f;
    auto run = [&](DifferentialType type, float strength) {
        TestVehicle v = OnThreeWheels(heavy, type, strength);
        v.vc->engine.maxPower = 1000;
        v.vc->input.vertical = 1;
        Engine::Steps(25);
        Spins s = Rear(v);
        Remove(v);
        return s;
    };
    Spins open = run(DifferentialType::Open, 0);
    Spins locked = run(DifferentialType::Locking, 1);
    EXPECT_GT(open.lifted, 2.0f * open.grounded) << "open: the wheel in the air spins away";
    // The grounded wheel must really be turning, or the 1 % comparison after it would compare two
    // standstills.
    EXPECT_GT(locked.grounded, 1.0f);
    EXPECT_NEAR(locked.lifted, locked.grounded, 0.01f * locked.grounded);
}

TEST_F(LiftedWheelTest, ALimitedSlipDifferentialStillCouplesTheWheelsWhileCoasting) {
    // One second of throttle, then two of coasting. It returns how much faster the lifted wheel
    // turns than the grounded one at the end of either phase.
    auto run = [&](DifferentialType type, float strength) {
        TestVehicle v = OnThreeWheels({}, type, strength);
        v.vc->input.vertical = 1;
        Engine::Steps(50);
        Spins driven = Rear(v);
        v.vc->input.vertical = 0;
        Engine::Steps(100);
        Spins coasted = Rear(v);
        Remove(v);
        return std::pair{driven.lifted - driven.grounded, coasted.lifted - coasted.grounded};
    };
    auto [openDriven, openCoasted] = run(DifferentialType::Open, 0);
    auto [slipDriven, slipCoasted] = run(DifferentialType::LimitedSlip, 0.3f);
    EXPECT_GT(slipDriven, 5.0f) << "under full throttle the wheel in the air spun away";
    // The open differential is the control: its difference in speed must survive the coasting, so
    // that the loss in the other run can be put down to the coupling and not to drag.
    EXPECT_GT(openCoasted, 0.8f * openDriven) << "nothing slows a free wheel in the air";
    EXPECT_LT(std::fabs(slipCoasted), 0.1f * slipDriven) << "the preload drew it back";
}

TEST_F(DynamicsTest, AHitchedTrailerFollowsAndUnhitchesOnRequest) {
    Terrain(FlatTerrain(512));
    VehicleSetup setup;
    TestVehicle truck = Vehicle({0, RestHeight(setup), 0}, setup);
    GameObject* point = GameObject::Create("Attachment", truck.root->transform());
    point->transform()->SetLocalPosition({0, 0.3f, -2.6f});
    truck.vc->trailerHandler.attachmentPoint = point->transform();

    // A one-axle trailer: no engine, its hitch 1.9 m ahead of its axle.
    VehicleSetup trailerSpec;
    trailerSpec.name = "Trailer1";
    trailerSpec.mass = 400;
    trailerSpec.springForce = 15000;
    // The hitch starts at z -4.7 + 1.9 = -2.8, 0.2 m behind the attachment point and 0.3 m beside
    // it. That is near enough to hitch, but the joint has to close the gap of some 0.36 m at once,
    // as the loop below allows 0.1 m from its first step.
    TestVehicle trailer = Vehicle({0.3f, RestHeight(trailerSpec), -4.7f}, trailerSpec);
    // Wheels 0 and 1 are the front pair. Without them the trailer rests on its rear axle and on
    // the hitch.
    for (int i = 0; i < 2; ++i) trailer.wheels[i]->SetEnabled(false);
    trailer.vc->isTrailer = true;
    GameObject* hitch = GameObject::Create("Hitch", trailer.root->transform());
    hitch->transform()->SetLocalPosition({0, 0.3f, 1.9f});
    trailer.vc->hitchPoint = hitch->transform();

    // One flag serves both ways: it hitches when nothing is attached and, set again further down,
    // lets go.
    truck.vc->input.trailerAttachDetach = true;
    Engine::Step();
    ASSERT_TRUE(truck.vc->trailerHandler.attached);
    EXPECT_EQ(truck.vc->trailerHandler.trailer.Get(), trailer.vc);
    truck.vc->input.vertical = 1;
    for (int i = 0; i < 400; ++i) {
        Engine::Step();
        ASSERT_LT(Vector3::Distance(hitch->transform()->position(), point->transform()->position()),
                  0.1f)
            << "step " << i;
    }
    EXPECT_GT(trailer.root->transform()->position().z, 40.0f);
    EXPECT_GT(trailer.root->transform()->up().y, 0.95f) << "it rides level behind the truck";

    truck.vc->input.vertical = 0;
    truck.vc->input.trailerAttachDetach = true;
    Engine::Step();
    EXPECT_FALSE(truck.vc->trailerHandler.attached);
    // The joint sits on the trailer's root, so letting go must remove it there as well as clear
    // the truck's flag.
    EXPECT_EQ(trailer.root->GetComponent<PointJoint>(), nullptr);
}

// The attachment point is 9.4 m ahead of the trailer's root. The request has to be used up even
// so, or it would stay pending and could hitch the trailer later when the truck came near.
TEST_F(DynamicsTest, ATrailerOutOfRangeIsNotHitched) {
    Terrain(FlatTerrain(256));
    VehicleSetup setup;
    TestVehicle truck = Vehicle({0, RestHeight(setup), 0}, setup);
    GameObject* point = GameObject::Create("Attachment", truck.root->transform());
    point->transform()->SetLocalPosition({0, 0.3f, -2.6f});
    truck.vc->trailerHandler.attachmentPoint = point->transform();
    setup.name = "Trailer1";
    TestVehicle trailer = Vehicle({0, RestHeight(setup), -12}, setup);
    trailer.vc->isTrailer = true;
    truck.vc->input.trailerAttachDetach = true;
    Engine::Step();
    EXPECT_FALSE(truck.vc->trailerHandler.attached);
    EXPECT_FALSE(truck.vc->input.trailerAttachDetach) << "the request is taken";
}

}  // namespace
