// vehicle_handling: drives every vehicle model of the game's content on the 0.02 s step - on an
// 8 km flat height field, up slopes, round a tightening circle, a minute over bumps and out of mud,
// through a lane change, flat out into the terrains' hills and over rough ground, and on its winch
// - and prints each figure with the range a real vehicle of its kind falls in. It measures, it
// does not time: run it after changing the vehicles or the vehicle physics.
//
//     vehicle_handling [MODEL...]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "vehicle/Winch.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr float kKmh = 3.6f;
constexpr float kGravity = 9.81f;
constexpr float kGroundHalf = 4000.0f;

// What a model of each kind should do on flat ground, from real vehicles of the kind.
struct Kind {
    const char* model;
    float topLo, topHi;      // km/h
    float t100Lo, t100Hi;    // s; 0 when only compared with the others
    float freqLo, freqHi;    // Hz, the body's bounce
    float climbLo, climbHi;  // %, steepest slope climbed from rest
    float load;              // the climb's load, as a share of the mass
    bool liftsBeforeSliding;
    bool rearDriven;
};

const Kind kKinds[] = {
    {"Pickup", 140, 210, 8, 12, 0.9f, 2.2f, 60, 1000, 0, false, false},
    {"Suv", 140, 210, 8, 12, 0.9f, 2.2f, 60, 1000, 0, false, false},
    {"Expedition", 140, 210, 8, 12, 0.9f, 2.2f, 60, 1000, 0, false, false},
    {"MuscleCar", 180, 300, 0, 0, 0.9f, 2.2f, 0, 1000, 0, false, true},
    {"RockCrawler", 60, 140, 0, 0, 0.9f, 2.2f, 80, 1000, 0, false, false},
    {"Quad", 70, 130, 0, 0, 1.2f, 3.0f, 35, 60, 0, true, false},
    {"SideBySide", 80, 140, 0, 0, 1.2f, 3.0f, 55, 1000, 0, true, false},
    {"Hauler", 80, 130, 0, 0, 0.9f, 2.2f, 30, 1000, 0.5f, false, false},
};
constexpr float kZetaLo = 0.18f, kZetaHi = 0.6f;
constexpr float kRevMargin = 1.05f;
constexpr unsigned kBumpMinutes = 6;
constexpr float kMudGrade = 5.0f;  // %, climbed from rest in mud, at its third of the power

struct Figures {
    float top = 0, t100 = -1, coast = 0, coastAt = 0;
    int stuckSteps = 0;
    float freq = 0, zeta = -1;
    float climb = 0;
    float liftG = -1, slideG = -1;
    float revs = 0;  // the highest engine speed over the limit, on flat and bumps
    bool finite = true, rolledInCircle = false;
    int flips = 0;  // of the minutes over bumps
    // The highest wheel load over the static load: on the bumps, and landing from 1 m.
    float bumpsLoad = 0, landing = 0;
    float mudMetres = 0;
    float laneChangeRoll = 0;  // degrees, the most the body leans in a lane change at 12 m/s
    int hillRuns = 0, hillRunsUpright = 0;  // full throttle into the terrains' hills
    float roughRevs = 0;  // the highest engine speed over the limit, flat out on rough ground
    float winchKmh = 0;   // the speed 1.5 s of winch pull gives from rest
};

// ---------------- the world ----------------

struct Vehicle {
    GameObject* root = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;
};

std::unique_ptr<PreferencesStore> store;

void Fresh() {
    Engine::Reset();
    Resources::UnloadAll();
    Engine::SetClock(std::make_unique<VirtualClock>(kDt));
    Physics::SetGravity({0, -kGravity, 0});
}

// A flat height field 8 km across, its surface at y = 0.
void FlatTerrain() {
    constexpr int kRes = 65;
    auto data = std::make_shared<TerrainData>();
    data->name = "Flat";
    data->heightmapResolution = kRes;
    data->size = {2 * kGroundHalf, 20, 2 * kGroundHalf};
    data->heights.assign(static_cast<size_t>(kRes) * kRes, 0.0f);
    GameObject* go = GameObject::Create("HandlingFlat");
    go->transform()->SetPosition({-kGroundHalf, 0, -kGroundHalf});
    go->AddComponent<TerrainCollider>()->terrainData = data;
}

// A field of bumps on a terrain 2 km across, its surface near y = 0: two waves of heights a and
// b (metres), their wave numbers k1 along x and k2 along z, and k3 and k4 across; the field
// `scale` metres high.
struct Waves {
    float a, k1, k2, b, k3, k4, scale;
};
void WaveTerrain(const char* name, const Waves& w) {
    constexpr int kRes = 1025;
    constexpr float kExtent = 2048.0f;
    const float scale = w.scale;
    auto data = std::make_shared<TerrainData>();
    data->name = name;
    data->heightmapResolution = kRes;
    data->size = {kExtent, scale, kExtent};
    data->heights.resize(static_cast<size_t>(kRes) * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x) {
            float wx = x * 2.0f, wz = z * 2.0f;
            float h = w.a * std::sin(wx * w.k1) * std::cos(wz * w.k2) +
                      w.b * std::sin(wx * w.k3 + wz * w.k4);
            data->heights[static_cast<size_t>(z) * kRes + x] = 0.5f + h / scale;
        }
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({-kExtent / 2, -0.5f * scale, -kExtent / 2});
    go->AddComponent<TerrainCollider>()->terrainData = data;
}

// Bumps of up to 0.2 m from crest to trough some 8 m apart.
void BumpyTerrain() {
    WaveTerrain("HandlingTerrain", {0.07f, 0.8f, 0.7f, 0.04f, 0.31f, 0.53f, 4.0f});
}

// Ruts and boulders: bumps of up to 0.7 m from crest to trough some 5 m apart.
void RoughTerrain() {
    WaveTerrain("HandlingRough", {0.22f, 1.3f, 1.1f, 0.13f, 0.41f, 0.77f, 8.0f});
}

// The model's scene, its ground replaced; the vehicle settled at `z` on its wheels.
Vehicle Load(const std::string& model, bool bumps = false, float z = 0.0f) {
    Fresh();
    SceneManager::LoadScene(model);
    Engine::Step();
    Vehicle v;
    Scene* scene = SceneManager::GetSceneByName(model);
    if (!scene) return v;
    v.root = scene->Find(model);
    if (GameObject* g = scene->Find("Ground")) Destroy(g);
    if (bumps)
        BumpyTerrain();
    else
        FlatTerrain();
    if (!v.root) return v;
    v.vc = v.root->GetComponent<VehicleController>();
    v.rb = v.root->GetComponent<Rigidbody>();
    Vector3 p = v.root->transform()->position();
    v.root->transform()->SetPosition({p.x, p.y + (bumps ? 0.4f : 0.0f), z});
    Engine::Steps(150);
    return v;
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float RevShare(const Vehicle& v) {
    return v.vc->engine.rpm / std::max(1.0f, v.vc->engine.maxRpm);
}

// ---------------- the runs ----------------

// Full throttle on the flat until the speed holds, then a coast down.
void FlatRun(const std::string& model, Figures& f) {
    Vehicle v = Load(model, false, -kGroundHalf + 100);
    if (!v.vc) return;
    v.vc->input.vertical = 1;
    float best = 0, bestAt = 0;
    Vector3 last = v.root->transform()->position();
    for (int i = 0; i < 9000; ++i) {
        Engine::Step();
        const float t = (i + 1) * kDt, speed = v.vc->forwardSpeed();
        const Vector3 p = v.root->transform()->position();
        if (!Finite(p) || !Finite(v.rb->velocity())) {
            f.finite = false;
            return;
        }
        // Standing still while the speed reads as more than 1 m/s.
        if (speed > 1.0f && (p - last).magnitude() < 0.3f * speed * kDt) ++f.stuckSteps;
        last = p;
        f.revs = std::max(f.revs, RevShare(v));
        if (f.t100 < 0 && speed >= 100 / kKmh) f.t100 = t;
        if (speed > best + 0.05f) {
            best = speed;
            bestAt = t;
        }
        if (t - bestAt > 10.0f || p.z > kGroundHalf - 300) break;
    }
    f.top = best * kKmh;
}

// Up to 85 km/h (or 80% of the top speed when that is lower) and off the throttle: the mean
// deceleration over the 10 km/h round the middle of that.
void Coast(const std::string& model, Figures& f) {
    Vehicle v = Load(model, false, -kGroundHalf + 100);
    if (!v.vc || f.top <= 0) return;
    f.coastAt = std::min(80.0f, 0.8f * f.top);
    v.vc->input.vertical = 1;
    for (int i = 0; i < 6000 && v.vc->forwardSpeed() * kKmh < f.coastAt + 5; ++i) Engine::Step();
    v.vc->input.vertical = 0;
    const float from = v.vc->forwardSpeed() * kKmh;
    int steps = 0;
    while (steps < 3000 && v.vc->forwardSpeed() * kKmh > f.coastAt - 5) {
        Engine::Step();
        ++steps;
    }
    f.coast = (from - v.vc->forwardSpeed() * kKmh) / kKmh / (steps * kDt);
}

// Pushed 4 cm down at rest and let go: the frequency and damping ratio of the body's bounce.
void Bounce(const std::string& model, Figures& f) {
    Vehicle v = Load(model);
    if (!v.vc) return;
    const float rest = v.rb->worldCenterOfMass().y, x0 = -0.04f;
    Vector3 p = v.root->transform()->position();
    v.root->transform()->SetPosition({p.x, p.y + x0, p.z});
    v.rb->SetVelocity({});
    v.rb->SetAngularVelocity({});
    std::vector<float> x;
    for (int i = 0; i < 250; ++i) {
        Engine::Step();
        x.push_back(v.rb->worldCenterOfMass().y - rest);
    }
    // From rest at x0 the body first turns back at half a damped period, at x0 times
    // exp(-zeta pi / sqrt(1 - zeta^2)) on the other side of rest.
    for (size_t i = 1; i + 1 < x.size(); ++i) {
        if (!(x[i] > 0 && x[i] >= x[i - 1] && x[i] >= x[i + 1])) continue;
        const float halfPeriod = (i + 1) * kDt;
        const float decrement = std::log(-x0 / x[i]);
        f.zeta = decrement / std::sqrt(Mathf::PI * Mathf::PI + decrement * decrement);
        f.freq = 1.0f / (2 * halfPeriod) / std::sqrt(1 - f.zeta * f.zeta);
        return;
    }
    f.zeta = 1;  // it never came back past rest
}

// From rest with full throttle up slopes of rising grade (gravity turned, the vehicle facing
// uphill): the steepest it climbs 10 m of in 15 s.
bool Climbs(const std::string& model, float grade, float load, float power, bool mud) {
    Vehicle v = Load(model);
    if (!v.vc) return false;
    if (mud) {
        auto* gd = GameObject::Create("Mud")->AddComponent<GroundDetection>();
        gd->defaultPreset = "Mud";
    }
    v.rb->mass *= 1 + load;
    v.vc->engine.maxPower *= power;
    Engine::Steps(50);
    const float angle = std::atan(grade / 100);
    Physics::SetGravity({0, -kGravity * std::cos(angle), -kGravity * std::sin(angle)});
    const float z = v.root->transform()->position().z;
    v.vc->input.vertical = 1;
    for (int i = 0; i < 750; ++i) {
        Engine::Step();
        if (v.root->transform()->position().z - z >= 10) return true;
        if (v.root->transform()->up().y < 0.3f) return false;
    }
    return false;
}

void Climb(const std::string& model, const Kind& k, Figures& f) {
    int misses = 0;
    for (float grade = 20; grade <= 150 && misses < 2; grade += 5) {
        if (Climbs(model, grade, k.load, 1, false)) {
            f.climb = grade;
            misses = 0;
        } else {
            ++misses;
        }
    }
}

void Mud(const std::string& model, Figures& f) {
    Vehicle v = Load(model);
    if (!v.vc) return;
    auto* gd = GameObject::Create("Mud")->AddComponent<GroundDetection>();
    gd->defaultPreset = "Mud";
    // The model's own mud handling takes it to a third of its power and 16 km/h in mud.
    const float angle = std::atan(kMudGrade / 100);
    Physics::SetGravity({0, -kGravity * std::cos(angle), -kGravity * std::sin(angle)});
    const float z = v.root->transform()->position().z;
    v.vc->input.vertical = 1;
    Engine::Steps(750);
    f.mudMetres = v.root->transform()->position().z - z;
}

// Full steering to the right with the speed limit raised step by step from 2 m/s once the
// vehicle is circling: the lateral acceleration at which an inner (right) wheel first leaves
// the ground, and the most the tires hold before the vehicle slides wide (the lateral
// acceleration no longer rises as the speed does).
void Circle(const std::string& model, Figures& f) {
    Vehicle v = Load(model);
    if (!v.vc) return;
    v.vc->input.vertical = 1;
    v.vc->input.steering = 1;
    int lifted = 0, best = 0;
    float most = 0, liftAt = -1;
    v.vc->speedLimiter = 2.0f;
    Engine::Steps(200);
    for (int i = 0; i < 4000; ++i) {
        v.vc->speedLimiter = 2.0f + 0.25f * static_cast<float>(i / 50);
        Engine::Step();
        const float speed = v.rb->velocity().magnitude();
        const float g = std::fabs(v.rb->angularVelocity().y * speed) / kGravity;
        if (v.root->transform()->up().y < 0.5f) {
            f.rolledInCircle = true;
            break;
        }
        bool up = false;
        for (const auto& w : v.vc->wheels)
            if (w && !w->isGrounded() &&
                v.root->transform()->InverseTransformPoint(w->transform()->position()).x > 0)
                up = true;
        lifted = up ? lifted + 1 : 0;
        if (lifted == 3 && f.liftG < 0) {
            f.liftG = g;
            liftAt = static_cast<float>(i);
        }
        if (g > most * 1.02f) {
            most = g;
            best = i;
        }
        if (i - best > 150) break;
    }
    f.slideG = most;
    // Lifting after the tires gave up counts as no lift before the slide.
    if (liftAt > static_cast<float>(best) + 25) f.liftG = -1;
}

// From the front axle to the last.
float Wheelbase(const Vehicle& v) {
    auto z = [&](const Axle& a) {
        return v.root->transform()->InverseTransformPoint(a.leftWheel->transform()->position()).z;
    };
    return v.vc->axles.size() < 2 ? 3.0f : z(v.vc->axles.front()) - z(v.vc->axles.back());
}

// Minutes over bumps at up to 20 m/s with random throttle and steering, steered as a player
// would, then a drop from 1 m.
void Bumps(const std::string& model, Figures& f) {
    for (unsigned seed = 1; seed <= kBumpMinutes; ++seed) {
        Vehicle v = Load(model, true);
        if (!v.vc) return;
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> steer(-1, 1), throttle(0.3f, 1);
        v.vc->speedLimiter = 20.0f;
        float target = 0;
        const float share = v.rb->mass * kGravity / static_cast<float>(v.vc->wheels.size());
        const float base = Wheelbase(v);
        for (int i = 0; i < 3000; ++i) {
            if (i % 100 == 0) {
                target = steer(random);
                v.vc->input.vertical = throttle(random);
            }
            // As a player steers: less the faster it goes, turning at no more than 0.35 g.
            const float speed = std::max(1.0f, v.vc->speed());
            const float most =
                std::atan(0.35f * kGravity * base / (speed * speed)) * Mathf::Rad2Deg;
            v.vc->input.steering = target * std::min(1.0f, most / v.vc->maxSteerAngle);
            Engine::Step();
            if (!Finite(v.root->transform()->position()) || !Finite(v.rb->velocity())) {
                f.finite = false;
                return;
            }
            if (v.root->transform()->up().y < 0) {
                ++f.flips;
                break;
            }
            f.revs = std::max(f.revs, RevShare(v));
            for (const auto& w : v.vc->wheels)
                if (w) f.bumpsLoad = std::max(f.bumpsLoad, w->load() / share);
        }
    }
    Vehicle d = Load(model);
    if (!d.vc) return;
    const float weight = d.rb->mass * kGravity / static_cast<float>(d.vc->wheels.size());
    Vector3 p = d.root->transform()->position();
    d.root->transform()->SetPosition({p.x, p.y + 1, p.z});
    for (int i = 0; i < 150; ++i) {
        Engine::Step();
        for (const auto& w : d.vc->wheels)
            if (w) f.landing = std::max(f.landing, w->load() / weight);
    }
}

// At 12 m/s on flat ground, a lane change as a player taps it on the arrows: full steering one
// way for a second, the other way for a second, then straight, the steering moving at the touch
// input's 4 a second: the most the body leans from upright.
void LaneChange(const std::string& model, Figures& f) {
    Vehicle v = Load(model, false, -kGroundHalf + 100);
    if (!v.vc) return;
    v.vc->speedLimiter = 12.0f;
    v.vc->input.vertical = 1;
    for (int i = 0; i < 3000 && v.vc->forwardSpeed() < 11.8f; ++i) Engine::Step();
    for (int i = 0; i < 250; ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float target = t < 1 ? 1.0f : t < 2 ? -1.0f : 0.0f;
        v.vc->input.steering = Mathf::MoveTowards(v.vc->input.steering, target, 4.0f * kDt);
        Engine::Step();
        const float up = std::clamp(v.root->transform()->up().y, -1.0f, 1.0f);
        f.laneChangeRoll = std::max(f.laneChangeRoll, std::acos(up) * Mathf::Rad2Deg);
    }
}

// Flat out from each terrain's pad for 15 s, straight into its hills in eight headings clear of
// the mud and the water: the runs that keep the wheels down.
void Hills(const std::string& model, Figures& f) {
    for (const char* terrain : {"Terrain1", "Terrain2"})
        for (float heading : {40.0f, 65.0f, 115.0f, 140.0f, 220.0f, 245.0f, 295.0f, 320.0f}) {
            Fresh();
            SceneManager::LoadScene(model);
            Engine::Step();
            Scene* scene = SceneManager::GetSceneByName(model);
            GameObject* root = scene ? scene->Find(model) : nullptr;
            if (!root) return;
            if (GameObject* g = scene->Find("Ground")) Destroy(g);
            SceneManager::LoadScene(terrain, LoadSceneMode::Additive);
            Engine::Step();
            auto* vc = root->GetComponent<VehicleController>();
            if (!vc) return;
            root->transform()->SetPositionAndRotation({0, 0.6f, 0},
                                                      Quaternion::Euler(0, heading, 0));
            Engine::Steps(50);
            vc->input.vertical = 1;
            // Off its wheels: leaning past 60 degrees with fewer than two on the ground, for
            // 1.5 s together (on its side or its back; not a steep slope driven on its wheels, nor
            // a jump off a crest).
            int off = 0;
            for (int i = 0; i < 750 && off < 75; ++i) {
                Engine::Step();
                int down = 0;
                for (const auto& w : vc->wheels) down += w && w->isGrounded();
                off = down < 2 && root->transform()->up().y < 0.5f ? off + 1 : 0;
            }
            ++f.hillRuns;
            if (off < 75) ++f.hillRunsUpright;
        }
}

// Flat out and straight for 30 s over ruts and boulders, wheels leaving the ground and landing,
// with the automatic gearbox and with the manual one left in first gear: the highest engine
// speed.
void Rough(const std::string& model, Figures& f) {
    for (GearboxType gearbox : {GearboxType::Automatic, GearboxType::Manual}) {
        Vehicle v = Load(model);
        if (!v.vc) return;
        if (GameObject* flat = GameObject::Find("HandlingFlat")) Destroy(flat);
        RoughTerrain();
        Vector3 p = v.root->transform()->position();
        v.root->transform()->SetPosition({p.x, p.y + 0.6f, p.z});
        v.vc->gearbox.type = gearbox;
        Engine::Steps(100);
        v.vc->input.vertical = 1;
        for (int i = 0; i < 1500; ++i) {
            Engine::Step();
            f.roughRevs = std::max(f.roughRevs, RevShare(v));
        }
    }
}

// From rest on flat ground, 1.5 s of winch pull toward an anchor 100 m ahead: the speed.
void WinchPull(const std::string& model, Figures& f) {
    Vehicle v = Load(model);
    if (!v.vc) return;
    auto* winch = v.root->AddComponent<Winch>();
    winch->rigidbody = v.rb;
    winch->anchor = v.root->transform()->position() + v.root->transform()->forward() * 100.0f;
    winch->clicked = winch->isActive = true;
    Engine::Steps(75);
    f.winchKmh = v.rb->velocity().magnitude() * kKmh;
}

// ---------------- the report ----------------

int failures = 0;

void Line(const char* what, const std::string& value, const std::string& range, bool ok) {
    std::printf("  %-34s %-22s %-24s %s\n", what, value.c_str(), range.c_str(), ok ? "ok" : "OUT");
    if (!ok) ++failures;
}

std::string Num(float v, const char* format = "%.1f") {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string Between(float lo, float hi, const char* unit) {
    if (hi >= 1000) return ">= " + Num(lo, "%.0f") + unit;
    return Num(lo, lo < 10 ? "%.2g" : "%.0f") + "-" + Num(hi, hi < 10 ? "%.2g" : "%.0f") + unit;
}

bool RearDriven(const std::string& model) {
    Vehicle v = Load(model);
    if (!v.vc || v.vc->axles.size() < 2) return false;
    return v.vc->axles[0].powerCoefficient <= 0 && v.vc->axles[1].powerCoefficient > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
    store = PreferencesStore::OpenInMemory();
    PlayerPrefs::Use(store.get());
    std::vector<std::string> only(argv + 1, argv + argc);

    std::vector<std::pair<const Kind*, Figures>> all;
    for (const Kind& k : kKinds) {
        if (!only.empty() && std::find(only.begin(), only.end(), k.model) == only.end()) continue;
        Figures f;
        FlatRun(k.model, f);
        Coast(k.model, f);
        Bounce(k.model, f);
        Climb(k.model, k, f);
        Mud(k.model, f);
        Circle(k.model, f);
        Bumps(k.model, f);
        LaneChange(k.model, f);
        Hills(k.model, f);
        Rough(k.model, f);
        WinchPull(k.model, f);
        all.emplace_back(&k, f);

        std::printf("%s\n", k.model);
        Line("top speed", Num(f.top, "%.0f km/h"), Between(k.topLo, k.topHi, " km/h"),
             f.top >= k.topLo && f.top <= k.topHi);
        const std::string t100 = f.t100 < 0 ? "never" : Num(f.t100, "%.1f s");
        if (k.t100Hi > 0)
            Line("0-100 km/h", t100, Between(k.t100Lo, k.t100Hi, " s"),
                 f.t100 >= k.t100Lo && f.t100 <= k.t100Hi);
        else
            Line("0-100 km/h", t100, "(against the others)", true);
        Line("body bounce", Num(f.freq, "%.2f Hz"), Between(k.freqLo, k.freqHi, " Hz"),
             f.freq >= k.freqLo && f.freq <= k.freqHi);
        Line("damping ratio", Num(f.zeta, "%.2f"), Between(kZetaLo, kZetaHi, ""),
             f.zeta >= kZetaLo && f.zeta <= kZetaHi);
        Line(k.load > 0 ? "climb from rest, loaded +50%" : "climb from rest",
             Num(f.climb, "%.0f%%"), Between(k.climbLo, k.climbHi, "%"),
             f.climb >= k.climbLo && f.climb <= k.climbHi);
        Line("coast down", Num(f.coast, "%.2f m/s2 at ") + Num(f.coastAt, "%.0f km/h"),
             "0.2-0.7 m/s2", f.coast >= 0.2f && f.coast <= 0.7f);
        Line("steps standing still at speed", Num(static_cast<float>(f.stuckSteps), "%.0f"), "0",
             f.stuckSteps == 0);
        Line("highest engine speed", Num(f.revs * 100, "%.0f%% of the limit"), "<= 105%",
             f.revs <= kRevMargin);
        Line("finite", f.finite ? "yes" : "no", "yes", f.finite);
        Line("flips over the bumps",
             Num(static_cast<float>(f.flips), "%.0f in ") +
                 Num(static_cast<float>(kBumpMinutes), "%.0f minutes"),
             "0", f.flips == 0);
        Line("wheel load on the bumps", Num(f.bumpsLoad, "%.1f x static"), "<= 25 x",
             f.bumpsLoad <= 25);
        Line("wheel load landing from 1 m", Num(f.landing, "%.1f x static"), "<= 25 x",
             f.landing <= 25);
        Line("mud, a third of the power, 5%", Num(f.mudMetres, "%.0f m in 15 s"), ">= 10 m",
             f.mudMetres >= 10);
        const std::string lift = f.liftG < 0 ? "no lift" : Num(f.liftG, "lift %.2f g");
        const std::string slide = Num(f.slideG, "slides at %.2f g");
        const bool liftsFirst = f.liftG >= 0;
        Line("tight circle", lift + ", " + slide + (f.rolledInCircle ? ", rolls" : ""),
             k.liftsBeforeSliding ? "lifts before it slides" : "(shown)",
             !k.liftsBeforeSliding || liftsFirst);
        Line("lane change at 12 m/s, most lean", Num(f.laneChangeRoll, "%.0f deg"), "<= 25 deg",
             f.laneChangeRoll <= 25);
        Line("flat out into the hills, wheels down",
             Num(static_cast<float>(f.hillRunsUpright), "%.0f of ") +
                 Num(static_cast<float>(f.hillRuns), "%.0f runs"),
             ">= 3 in 4", f.hillRunsUpright * 4 >= f.hillRuns * 3);
        Line("engine speed on rough ground", Num(f.roughRevs * 100, "%.0f%% of the limit"),
             "<= 105%", f.roughRevs <= kRevMargin);
        Line("winch pull for 1.5 s from rest", Num(f.winchKmh, "%.0f km/h"), "3-30 km/h",
             f.winchKmh >= 3 && f.winchKmh <= 30);
        if (k.rearDriven) {
            const bool rwd = RearDriven(k.model);
            Line("driven wheels", rwd ? "rear" : "not rear only", "rear", rwd);
        }
    }

    // The orderings between kinds.
    auto find = [&](const char* name) -> const Figures* {
        for (const auto& [k, f] : all)
            if (std::string(k->model) == name) return &f;
        return nullptr;
    };
    auto t100 = [](const Figures* f) { return f->t100 < 0 ? 1e9f : f->t100; };
    auto f2s = [](float t) { return t >= 1e8f ? std::string("never") : Num(t, "%.1f s"); };
    std::printf("Between kinds\n");
    const Figures* muscle = find("MuscleCar");
    const Figures* crawler = find("RockCrawler");
    const Figures* hauler = find("Hauler");
    if (muscle) {
        bool quickest = true, slowest = true;
        for (const auto& [k, f] : all) {
            if (&f != muscle && t100(&f) < t100(muscle)) quickest = false;
            if (hauler && &f != hauler && t100(&f) > t100(hauler)) slowest = false;
        }
        Line("MuscleCar quickest to 100", f2s(t100(muscle)), "quickest of all", quickest);
        if (hauler) Line("Hauler slowest to 100", f2s(t100(hauler)), "slowest of all", slowest);
        if (crawler)
            Line("MuscleCar climbs less than crawler",
                 Num(muscle->climb, "%.0f%% < ") + Num(crawler->climb, "%.0f%%"), "less",
                 muscle->climb < crawler->climb);
    }
    if (crawler) {
        float trucks = 0;
        for (const char* n : {"Pickup", "Suv", "Expedition"})
            if (const Figures* f = find(n)) trucks = std::max(trucks, t100(f));
        Line("RockCrawler slower to 100 than trucks", f2s(t100(crawler)),
             "> " + Num(trucks, "%.1f s"), t100(crawler) > trucks);
    }
    std::printf("%d figure(s) out of range\n", failures);
    return failures == 0 ? 0 : 1;
}
