// The drive of the online room: the player's Pickup driven through the mud with four other
// players' Pickups beside it as remote copies, each eased toward the records of its stream, which
// arrive at 10 a second with the owner driving on; against the same drive with four parked
// Pickups of the player's own. Both worlds are built afresh for each of several turns, in
// alternation, in the same process, and every frame is timed on its own: the counters give the
// median and 99th percentile of each and their ratio. The stream's traffic per player is the
// record the own vehicle writes, in its room packet, with ENet's 12 bytes of headers and UDP's and
// IP's 28, ten times a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchWorlds.h"
#include "multiplayer/PlayerNetwork.h"
#include "multiplayer/StateRecord.h"
#include "platform/multiplayer/Wire.h"
#include "vehicle/VehicleBuilder.h"

using namespace engine;
using namespace bench_worlds;

namespace {

constexpr int kOthers = 4;
constexpr int kTurns = 6;            // worlds of each kind, in alternation
constexpr int kFramesPerTurn = 300;  // 6 s of 1/50 s frames
constexpr int kRecordEvery = 5;      // frames: 10 records a second
constexpr float kSpeed = 5.0f;       // m/s, the player's and the others'
constexpr int kEnetHeaders = 12, kUdpIp = 28;

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// The drive with the player's Pickup and four others: parked ones of the player's own, or
// remote copies of four players' fed by their streams.
struct RoomDrive : DriveWorld {
    std::vector<PlayerNetwork*> remotes;
    std::vector<Vector3> starts;
    int frame = 0;

    explicit RoomDrive(bool streaming) {
        Buy(streaming ? 1 : 1 + kOthers);
        Load(streaming ? 1 : 1 + kOthers);
        if (!streaming) return;
        GameObject* model = Resources::LoadPrefab("MainVehicles/Pickup");
        for (int i = 1; i <= kOthers; ++i) {
            const Vector3 at = DriveStart(i, 1 + kOthers);
            GameObject* copy = Instantiate(model, at, Quaternion::identity());
            auto* pn = copy->AddComponent<PlayerNetwork>();
            pn->objectId = i;
            pn->ownerId = i + 1;
            pn->SetSpawnPose(at, Quaternion::identity());
            copy->SetActive(true);
            remotes.push_back(pn);
            starts.push_back(at);
        }
        Engine::Steps(150);
    }

    // A record of other player `i`'s vehicle `seconds` into the drive, as it arrives.
    static StateStream Record(Vector3 start, float seconds) {
        VehicleStreamState s;
        s.position = {start.x, start.y, start.z + kSpeed * seconds};
        s.rotation = {0, 0, 0, 1};
        s.lightsOn = static_cast<int>(seconds) % 4 == 0;
        const float spin = kSpeed * seconds / 0.47f;  // radians, on 0.47 m wheels
        for (auto& w : s.wheels) w = {std::sin(spin / 2), 0, 0, std::cos(spin / 2)};
        s.trailerPosition = s.position;
        s.trailerRotation = s.rotation;
        StateStream written;
        state_record::Write(written, s, {true, false, 0});
        return StateStream::FromBytes(written.bytes());
    }

    void Frame() {
        gas->pressed = vehicles[0]->forwardSpeed() < kSpeed;
        if (frame % kRecordEvery == 0)
            for (size_t i = 0; i < remotes.size(); ++i) {
                StateStream record =
                    Record(starts[i], static_cast<float>(frame) * Time::kFixedDeltaTime);
                remotes[i]->ReadState(record);
            }
        ++frame;
    }
};

void BM_DriveFrameFourRemoteStreaming(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> remoteUs, parkedUs;
    float remoteZ = 0;
    size_t recordBytes = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn)
            for (const bool streaming : {turn % 2 == 0, turn % 2 != 0}) {
                RoomDrive drive(streaming);
                if (drive.vehicles.empty() || (streaming && drive.remotes.size() != kOthers)) {
                    state.SkipWithError("the drive did not start");
                    return;
                }
                auto& times = streaming ? remoteUs : parkedUs;
                for (int f = 0; f < kFramesPerTurn; ++f) {
                    drive.Frame();
                    const auto t0 = Clock::now();
                    Engine::Step();
                    times.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                }
                if (!streaming) continue;
                remoteZ = drive.remotes[0]->transform()->position().z - drive.starts[0].z;
                // What the player's own vehicle would send, trailer pose included.
                auto* own = drive.vehicles[0]->gameObject()->AddComponent<PlayerNetwork>();
                own->isMine = true;
                own->VehicleBuilder = own->GetComponent<VehicleBuilder>();
                own->VehicleController = drive.vehicles[0];
                StateStream record;
                own->WriteState(record);
                wire::Message m;
                m.kind = wire::Kind::State;
                m.a = 1;
                m.b = 1;
                m.state = record.bytes();
                recordBytes = wire::Encode(m).size();
            }
        state.SetIterationTime(1.0);
    }
    const double remoteMed = Percentile(remoteUs, 0.5), parkedMed = Percentile(parkedUs, 0.5);
    const double remoteP99 = Percentile(remoteUs, 0.99), parkedP99 = Percentile(parkedUs, 0.99);
    state.counters["remote_med_us"] = remoteMed;
    state.counters["remote_p99_us"] = remoteP99;
    state.counters["parked_med_us"] = parkedMed;
    state.counters["parked_p99_us"] = parkedP99;
    state.counters["ratio_med"] = remoteMed / parkedMed;
    state.counters["ratio_p99"] = remoteP99 / parkedP99;
    // How far a remote copy followed its stream in a turn: 6 s at 5 m/s less its lag.
    state.counters["remote_moved_m"] = remoteZ;
    state.counters["record_packet_bytes"] = static_cast<double>(recordBytes);
    state.counters["stream_kbit_per_player"] =
        static_cast<double>(recordBytes + kEnetHeaders + kUdpIp) * 8 * 10 / 1000;
}

}  // namespace

BENCHMARK(BM_DriveFrameFourRemoteStreaming)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
