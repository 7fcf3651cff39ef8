// Wheel geometry without dynamics, the visuals' placement and turning (track, remote and still
// wheels), the rig hook, gearbox inputs, lights, exhaust and engine sound.

#include <cmath>

#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::TestVehicle;
using vehicle_testing::VehicleSetup;
using vehicle_testing::VehicleTest;

namespace {

// Notes the hubs the controller shows it each frame.
class HubRecorder : public VehicleRig {
public:
    // Holds one frame's hubs only, in the order of the controller's wheels; the first test relies
    // on that being the axle order: front left, front right, rear left, rear right.
    std::vector<Vector3> hubs;
    int calls = 0;
    void Update(VehicleController* vc) override {
        ++calls;
        hubs.clear();
        for (const auto& w : vc->wheels) hubs.push_back(w->hubPoint());
    }
};

class WheelVisualTest : public VehicleTest {};

// With no rigid body and no simulation, each hub must sit its given spring length below its wheel
// controller, measured along the vehicle's up, and the visual and the rig must both get that same
// point.
TEST_F(WheelVisualTest, WithoutSimulationTheGivenSpringLengthsPlaceHubsVisualsAndTheRig) {
    VehicleSetup setup;
    setup.withBody = false;
    TestVehicle v = Vehicle({0, 2, 0}, setup);
    auto* rig = v.root->AddComponent<HubRecorder>();
    v.vc->rig = rig;
    v.vc->simulate = false;
    // The roll tells the vehicle's up from the world's: a 0.3 spring hung straight down would miss
    // the expected point by about 0.05, far over the 1e-5 tolerance.
    v.root->transform()->SetRotation(Quaternion::Euler(0, 0, 10));  // rolled 10 degrees
    // Each wheel gets its own length, so a hub or visual paired with the wrong wheel shows up.
    const float lengths[] = {0.05f, 0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 4; ++i) v.wheels[i]->spring.length = lengths[i];
    Engine::Steps(3);
    ASSERT_EQ(rig->hubs.size(), 4u);
    EXPECT_EQ(rig->calls, 3) << "once a frame";
    Vector3 up = v.root->transform()->up();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.wheels[i]->spring.length, lengths[i]) << "left as given";
        Vector3 expected = v.wheels[i]->transform()->position() - up * lengths[i];
        EXPECT_NEAR(Vector3::Distance(rig->hubs[i], expected), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(Vector3::Distance(v.visuals[i]->position(), expected), 0.0f, 1e-5f) << i;
    }
}

// The same positive camber leans the two front wheels opposite ways. Ten degrees moves the tip of
// the up vector sideways by sin 10, about 0.174, hence the 0.15 limits, and leaves its height at
// cos 10, about 0.985.
TEST_F(WheelVisualTest, CamberTiltsTheTopOfEachWheelOutwards) {
    VehicleSetup setup;
    setup.withBody = false;
    TestVehicle v = Vehicle({0, 2, 0}, setup);
    v.vc->simulate = false;
    v.wheels[0]->camber = 10;
    v.wheels[1]->camber = 10;
    Engine::Step();
    Vector3 leftTop = v.visuals[0]->up(), rightTop = v.visuals[1]->up();
    EXPECT_LT(leftTop.x, -0.15f) << "the left wheel leans left";
    EXPECT_GT(rightTop.x, 0.15f) << "the right wheel leans right";
    EXPECT_NEAR(leftTop.y, std::cos(10 * Mathf::Deg2Rad), 1e-4f);
}

TEST_F(WheelVisualTest, DrivingTurnsVisualsScrollsTracksAndLeavesStillWheelsUnturned) {
    Terrain(FlatTerrain(512));
    VehicleSetup setup;
    // Starting at the resting height avoids a drop: 1200 kg puts 2943 N on each wheel, which
    // shortens a 100000 N/m spring by 0.029, so the root starts at 0.3 - 0.029 + 0.4, about 0.671.
    TestVehicle v = Vehicle({0, RestHeight(setup), -100}, setup);
    // Wheel 0 a track, wheel 1 held still, wheel 3 ordinary.
    auto track = std::make_shared<Material>();
    v.wheels[0]->trackMode = true;
    v.wheels[0]->trackMaterial = track;
    GameObject* band = GameObject::Create("Tracks", v.root->transform());
    band->transform()->SetLocalPosition({-0.8f, -0.3f, 0});
    v.wheels[0]->nonRotatingVisual = band->transform();
    v.wheels[1]->canRotate = false;
    // Lets the vehicle settle before throttle and steering are applied.
    Engine::Steps(20);
    v.vc->input.vertical = 1;
    v.vc->input.steering = 0.5f;
    Engine::Steps(60);
    Quaternion body = v.root->transform()->rotation();

    // The ordinary wheel turns with its spin.
    EXPECT_GT(std::fabs(v.wheels[3]->rpm()), 10.0f);
    EXPECT_GT(Quaternion::Angle(v.visuals[3]->rotation(), body), 1.0f);
    EXPECT_NEAR(Quaternion::Angle(v.visuals[3]->rotation(), v.wheels[3]->worldRotation()), 0.0f,
                0.1f);

    // The track's visual takes only its steering; its material scrolls with the wheel's rotation.
    Quaternion steered = body * Quaternion::AngleAxis(v.wheels[0]->steerAngle(), Vector3::up());
    EXPECT_NEAR(Quaternion::Angle(v.visuals[0]->rotation(), steered), 0.0f, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(band->transform()->rotation(), steered), 0.0f, 0.1f);
    EXPECT_NEAR(band->transform()->localPosition().y, -0.3f, 1e-5f) << "it keeps its place";
    // This z is a quaternion component, not an angle. It must not be 0, or the two offset checks
    // could pass on an offset that was never set.
    float z = v.wheels[0]->worldRotation().z;
    EXPECT_NE(z, 0.0f);
    EXPECT_EQ(track->GetTextureOffset("_MainTex"), Vector2(0, z));
    EXPECT_EQ(track->GetTextureOffset("_DecalTex2"), Vector2(0, z));

    // The still wheel only steers.
    steered = body * Quaternion::AngleAxis(v.wheels[1]->steerAngle(), Vector3::up());
    // Guards the next check: with hardly any steering, a visual that ignored it would pass too.
    EXPECT_GT(std::fabs(v.wheels[1]->steerAngle()), 5.0f);
    EXPECT_NEAR(Quaternion::Angle(v.visuals[1]->rotation(), steered), 0.0f, 0.1f);
}

// Wheels marked isMultiplayer find the ground but exert no force: the rotation set from outside
// survives 30 frames, and the load stays 0 although the springs are shortened from 0.3 to 0.1.
TEST_F(WheelVisualTest, RemoteWheelsSitOnTheGroundWithTheGamesRotationAndPushNothing) {
    Terrain(FlatTerrain(128));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, 0.5f, 0}, setup);  // lower than it would rest
    // Kinematic, so neither gravity nor the springs move the root from 0.5, which the exact
    // position check needs.
    v.rb->isKinematic = true;
    Quaternion turn = Quaternion::Euler(0, 0, 33);
    for (int i = 0; i < 4; ++i) {
        v.wheels[i]->isMultiplayer = true;
        v.visuals[i]->SetRotation(turn);
    }
    Engine::Steps(30);
    EXPECT_EQ(v.root->transform()->position(), Vector3(0, 0.5f, 0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(v.wheels[i]->isGrounded());
        EXPECT_NEAR(v.wheels[i]->spring.length, 0.1f, 1e-3f) << "ground 0.5 below, radius 0.4";
        EXPECT_NEAR(Vector3::Distance(v.visuals[i]->position(), v.wheels[i]->hubPoint()), 0.0f,
                    1e-4f);
        EXPECT_NEAR(Quaternion::Angle(v.visuals[i]->rotation(), turn), 0.0f, 0.01f);
        EXPECT_EQ(v.wheels[i]->load(), 0.0f);
    }
}

// A step clears the shift flag whether or not the gear changes, so a request never waits for a
// later frame.
TEST_F(WheelVisualTest, ManualGearboxTakesShiftRequestsOncePerFrameAndTheAutomaticIgnoresThem) {
    VehicleSetup setup;
    setup.withBody = false;
    TestVehicle v = Vehicle({0, 2, 0}, setup);
    Gearbox& g = v.vc->gearbox;
    g.type = GearboxType::Manual;
    g.currentGear = 0;
    EXPECT_EQ(g.gearName(), "N");
    v.vc->input.shiftUp = true;
    Engine::Step();
    EXPECT_EQ(g.currentGear, 1);
    EXPECT_FALSE(v.vc->input.shiftUp);
    Engine::Step();
    EXPECT_EQ(g.currentGear, 1) << "a request is taken once";
    // From gear 1, four requests reach 5 and the other five change nothing.
    for (int i = 0; i < 9; ++i) {
        v.vc->input.shiftUp = true;
        Engine::Step();
    }
    EXPECT_EQ(g.currentGear, 5) << "no further than the top gear";
    EXPECT_EQ(g.gearName(), "5");
    // From gear 5, six requests pass through neutral down to -1; the last three change nothing.
    for (int i = 0; i < 9; ++i) {
        v.vc->input.shiftDown = true;
        Engine::Step();
    }
    EXPECT_EQ(g.currentGear, -1);
    g.type = GearboxType::Automatic;
    g.currentGear = 1;
    v.vc->input.shiftUp = true;
    Engine::Step();
    EXPECT_EQ(g.currentGear, 1);
    EXPECT_FALSE(v.vc->input.shiftUp);
}

TEST_F(WheelVisualTest, LowBeamSwitchesTheHeadLightsAndThrottleTurnsVapourToSoot) {
    Terrain(FlatTerrain(512));
    VehicleSetup setup;
    TestVehicle v = Vehicle({0, RestHeight(setup), 0}, setup);
    auto* lamp = GameObject::Create("FrontLight0", v.root->transform())->AddComponent<Light>();
    auto* smoke = GameObject::Create("Smoke0", v.root->transform())->AddComponent<ParticleSystem>();
    v.vc->lightEffects.headLightSources = {lamp};
    v.vc->exhaust.particleSystems = {smoke};
    v.vc->exhaust.vapourColor = {1, 1, 1, 0.5f};
    v.vc->exhaust.sootColor = {0, 0, 0, 1};
    v.vc->exhaust.sootAmount = 1;
    Engine::Steps(10);
    EXPECT_FALSE(lamp->enabled());
    // Without throttle the smoke has exactly the vapour colour, even with sootAmount at 1.
    EXPECT_EQ(smoke->startColor, Color(1, 1, 1, 0.5f));
    v.vc->input.lowBeamLights = true;
    v.vc->input.vertical = 1;
    Engine::Steps(5);
    EXPECT_TRUE(lamp->enabled());
    // Red runs from 1 for vapour to 0 for soot, so a value under 0.1 means the mix is nearly all
    // soot.
    EXPECT_LT(smoke->startColor.r, 0.1f) << "full throttle, full soot";
}

TEST_F(WheelVisualTest, TheIdleSoundPlaysItsFirstClipWhichARefreshReplaces) {
    VehicleSetup setup;
    setup.withBody = false;
    TestVehicle v = Vehicle({0, 2, 0}, setup);
    auto petrol = std::make_shared<AudioClip>();
    petrol->name = "Petrol";
    auto diesel = std::make_shared<AudioClip>();
    diesel->name = "Diesel";
    v.vc->engine.idleSound.clips = {petrol};
    Engine::Step();
    // The source exists after the first frame. The same pointer is checked again after the
    // refresh, so the new clip must reach this source and not a second one.
    AudioSource* source = v.vc->engine.idleSound.source.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, petrol);
    EXPECT_TRUE(source->isPlaying());
    v.vc->RefreshIdleSound(diesel);
    EXPECT_EQ(v.vc->engine.idleSound.clips[0], diesel);
    EXPECT_EQ(source->clip, diesel);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
