#pragma once
// The worlds the frame benchmarks drive: a fresh engine on the game's content, and the drive as
// the game plays it, with the same vehicles as Bullet's own for the baseline.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareBulletWorld.h"
#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "driving/VehicleSpawner.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "platform/vehicle_physics/DrivingScene.h"

namespace bench_worlds {

using namespace engine;

// The game vehicle as Bullet's, starting at `start`: its mass, its wheels where they stand on
// the chassis.
inline BareVehicle BareOf(const VehicleController& vc, btVector3 start) {
    const Transform* root = vc.transform();
    BareVehicle v;
    v.mass = vc.GetComponent<Rigidbody>()->mass;
    v.start = start;
    float halfTrack = 0.5f, halfBase = 0.5f;
    for (const Axle& a : vc.axles)
        for (WheelController* w : {a.leftWheel.Get(), a.rightWheel.Get()}) {
            if (!w) continue;
            const Vector3 p = root->InverseTransformPoint(w->transform()->position());
            BareWheel b;
            b.place = btVector3(p.x, p.y, p.z);
            b.radius = w->tire.radius;
            b.travel = w->spring.maxLength;
            b.springForce = w->spring.maxForce;
            b.bump = w->damper.bumpForce;
            b.rebound = w->damper.reboundForce;
            b.front = a.steerCoefficient != 0.0f;
            v.wheels.push_back(b);
            halfTrack = std::max(halfTrack, std::abs(p.x));
            halfBase = std::max(halfBase, std::abs(p.z));
        }
    v.halfExtents = btVector3(halfTrack * 1.1f, 0.4f, halfBase * 1.4f);
    return v;
}

constexpr uint32_t kBenchSeed = 20270104;

// A fresh engine on the game's content with fixed 1/50 s frames and an empty store in memory,
// and the vehicles a world drives.
struct BenchWorld {
    std::unique_ptr<PreferencesStore> store;
    std::vector<VehicleController*> vehicles;

    BenchWorld() {
        Engine::Reset();
        Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
        Engine::SetClock(std::make_unique<VirtualClock>(Time::kFixedDeltaTime));
        // The same world in every run (the drive's crates are placed at random), so that two
        // runs, or two profiles, compare.
        Random::InitState(kBenchSeed);
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
    }
    ~BenchWorld() {
        Engine::Reset();
        Engine::SetClock(std::make_unique<VirtualClock>());
        PlayerPrefs::Use(nullptr);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;
};

// Where the drive's further vehicles start: beside the player's on the pad, in a row for up to
// five, in rows 10 m apart behind it for more (clear of each other through the mud), all left
// of the challenge's lane (x 20) and its crates.
inline Vector3 DriveStart(int slot, int count) {
    if (count <= 5)
        return {4.0f * static_cast<float>((slot + 1) / 2) * (slot % 2 ? -1.0f : 1.0f), 0.6f, 0.0f};
    const int column = slot % 10, row = slot / 10;
    return {-22.0f + 4.0f * static_cast<float>(column), 0.6f, -10.0f * static_cast<float>(row)};
}

// A drive as the game plays it: "Game" on the first world's terrain, the player's Pickup
// spawned on the pad with the panel, touch input and camera wired to it and driven by the gas
// pedal, and with more than one vehicle further bought Pickups beside it, driven by their
// input; straight ahead through the mud and the water into the hills.
struct DriveWorld : BenchWorld {
    TouchButton* gas = nullptr;
    const TerrainCollider* terrain = nullptr;

    explicit DriveWorld(int count) {
        Buy(count);
        Load(count);
    }
    DriveWorld() = default;

    // `count` Pickups bought as the dealership buys them.
    static void Buy(int count) {
        for (int slot = 0; slot < count; ++slot) {
            GameObject* shown = Instantiate(Resources::LoadPrefab("MainVehicles/Pickup"));
            OwnedVehicles::BuyVehicle(0, VehicleType::Truck, "Pickup",
                                      shown->GetComponent<DefaultData>(), shown->transform());
            Destroy(shown);
        }
        PlayerPrefs::EndFrame();
    }

    // Into the drive with the first `count` owned vehicles, settled; false when it did not start.
    bool Load(int count) {
        vehicles.clear();
        gas = nullptr;
        terrain = nullptr;
        GamePlayData::current.mode = GameMode::FreeRoam;
        GamePlayData::current.terrain = 0;
        GamePlayData::current.vehicle = 0;
        SceneManager::LoadScene("Game");
        for (int i = 0; i < 600 && !(VehicleSpawner::instance && VehicleSpawner::instance->spawned);
             ++i)
            Engine::Step();
        VehicleSpawner* spawner = VehicleSpawner::instance.Get();
        if (!spawner || !spawner->spawned) return false;
        Transform* parent = spawner->vehiclesParent.Get();
        vehicles.push_back(parent->GetChild(0)->GetComponent<VehicleController>());
        for (int slot = 1; slot < count; ++slot) {
            GameObject* copy = OwnedVehicles::SpawnOwned(slot, DriveStart(slot, count),
                                                         Quaternion::identity(), parent);
            vehicles.push_back(copy->GetComponent<VehicleController>());
        }
        gas = GameObject::Find("Canvas/Game/Gas")->GetComponent<TouchButton>();
        for (const GameObject* root :
             SceneManager::GetSceneByName("Terrain1")->GetRootGameObjects())
            if (root->name == "Terrain") terrain = root->GetComponent<TerrainCollider>();
        Engine::Steps(150);  // lights, smoke and ground types set, settled on the pad
        return terrain != nullptr;
    }

    void Drive(float speed) {
        gas->pressed = vehicles[0]->forwardSpeed() < speed;
        for (size_t i = 1; i < vehicles.size(); ++i)
            vehicles[i]->input.vertical = vehicles[i]->forwardSpeed() < speed ? 1.0f : 0.0f;
    }

    // Bullet's world of the same vehicles on the terrain's height field.
    std::unique_ptr<BareBulletWorld> Bare() const {
        const TerrainData& data = *terrain->terrainData;
        std::vector<float> heights = data.heights;
        for (float& h : heights) h *= data.size.y;
        const Vector3 corner = terrain->transform()->position();
        auto bare =
            std::make_unique<BareBulletWorld>(heights, data.heightmapResolution, data.size.x,
                                              data.size.z, btVector3(corner.x, corner.y, corner.z));
        for (const VehicleController* vc : vehicles) {
            const Vector3 p = vc->transform()->position();
            bare->Add(BareOf(*vc, btVector3(p.x, p.y + 0.4f, p.z)));
        }
        return bare;
    }
};

}  // namespace bench_worlds
