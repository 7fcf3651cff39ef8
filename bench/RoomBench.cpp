// The room service relaying 200 rooms of five players, each streaming its vehicle's state ten
// times a second on loopback, against a bare ENet echo in the same run: the same number of
// clients, each sending the same packet ten times a second to an ENet host that sends it on,
// unread, to the four other clients of its group of five, as the service does in a room. The two
// run in alternating blocks, both sets of clients serviced in every block, so the machine's noise
// and the clients' own loop fall on both. Counters: the latency of a state from its sender to each
// receiver (median and 99th percentile, relay and echo, and what the relay adds), the service's CPU
// per room, and the stream's traffic per player (with 28 bytes of UDP and IP per datagram).

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"
#include "tests/roomserver/RoomServiceFixture.h"

namespace {

using namespace std::chrono_literals;
using room_testing::Clock;

constexpr int kRooms = 200;
constexpr int kPerRoom = 5;
constexpr int kPlayers = kRooms * kPerRoom;
constexpr double kRate = 10;
constexpr auto kBlock = 3s;
constexpr int kBlocks = 2;                  // of each
constexpr uint64_t kStampRange = 16000000;  // microseconds a float holds exactly

uint64_t NowUs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
            .count());
}

double AgeMs(float stamp) {
    const uint64_t now = NowUs() % kStampRange;
    const auto sent = static_cast<uint64_t>(stamp);
    return static_cast<double>((now + kStampRange - sent) % kStampRange) / 1000.0;
}

// A vehicle's record as the game writes it (no tracks, no trailer wheels: 11 values), with the
// send time in the position's x.
engine::StateStream Record() {
    engine::StateStream s;
    s.Write(engine::NetVector3{static_cast<float>(NowUs() % kStampRange), 1.2f, 40.5f});
    s.Write(engine::NetQuaternion{0, 0.38f, 0, 0.92f});
    s.Write(false);
    s.Write(true);
    s.Write(false);
    for (int i = 0; i < 4; ++i) s.Write(engine::NetQuaternion{0.5f, 0.5f, 0.5f, 0.5f});
    s.Write(engine::NetVector3{0, -10, 0});
    s.Write(engine::NetQuaternion{0, 0, 0, 1});
    return s;
}

float StampOf(engine::StateStream& s) {
    engine::NetVector3 p;
    return s.Read(p) ? p.x : 0;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The bare ENet relay, in a process of its own as the service is: peers in groups of five in
// the order they connect, each datagram sent on as it came to the four others of its group.
pid_t StartEcho(uint16_t port) {
    const pid_t child = fork();
    if (child != 0) return child;
    enet_initialize();
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(&address, kPlayers + 50, 2, 0, 0);
    if (!host) _exit(1);
    std::vector<ENetPeer*> peers;
    ENetEvent event;
    while (true) {
        if (enet_host_service(host, &event, 5) <= 0) continue;
        do {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
                event.peer->data = reinterpret_cast<void*>(peers.size());
                peers.push_back(event.peer);
            }
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const auto index = reinterpret_cast<size_t>(event.peer->data);
            const size_t first = index - index % kPerRoom;
            ENetPacket* packet = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                    ENET_PACKET_FLAG_UNSEQUENCED);
            for (size_t i = first; i < first + kPerRoom && i < peers.size(); ++i)
                if (i != index) enet_peer_send(peers[i], 1, packet);
            if (packet->referenceCount == 0) enet_packet_destroy(packet);
            enet_packet_destroy(event.packet);
        } while (enet_host_check_events(host, &event) > 0);
        enet_host_flush(host);
    }
}

struct EchoClient {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    Clock::time_point next;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_RoomRelay(benchmark::State& state) {
    const std::filesystem::path folder = room_testing::ScratchFolder("offroad-bench-rooms");
    room_testing::RoomService service(folder, {"--max-rooms", std::to_string(kRooms)});
    if (!service.up()) {
        state.SkipWithError("roomserver did not start");
        return;
    }
    const uint16_t echoPort = room_testing::FreePort(SOCK_DGRAM);
    const pid_t echo = StartEcho(echoPort);

    bool relaying = false, measuring = false;
    std::vector<double> relayMs, echoMs;
    relayMs.reserve(kPlayers * 4 * 40 * kBlocks);
    echoMs.reserve(kPlayers * 4 * 40 * kBlocks);

    std::vector<std::unique_ptr<engine::RoomClient>> players;
    for (int i = 0; i < kPlayers; ++i) {
        auto c = std::make_unique<engine::RoomClient>();
        engine::RoomClient* raw = c.get();
        c->OnJoinedLobby = [raw] { raw->JoinOrCreateRoom("Room", kPerRoom); };
        c->OnJoinedRoom = [raw] { raw->Instantiate("Pickup", {}, {0, 0, 0, 1}); };
        c->OnState = [&](const engine::NetObject&, engine::StateStream& s) {
            if (measuring && relaying) relayMs.push_back(AgeMs(StampOf(s)));
        };
        engine::RoomClientSettings settings = service.Settings();
        c->Connect(settings);
        players.push_back(std::move(c));
    }
    std::vector<Clock::time_point> sendAt(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        sendAt[i] = Clock::now() + std::chrono::microseconds(100000 * i / kPlayers);
    std::vector<EchoClient> echoes(kPlayers);
    ENetAddress echoAddress;
    enet_address_set_host(&echoAddress, "127.0.0.1");
    echoAddress.port = echoPort;
    for (int i = 0; i < kPlayers; ++i) {
        echoes[i].host = enet_host_create(nullptr, 1, 2, 0, 0);
        echoes[i].peer = enet_host_connect(echoes[i].host, &echoAddress, 2, 0);
        echoes[i].next = Clock::now() + std::chrono::microseconds(100000 * i / kPlayers);
    }
    engine::wire::Message packet;
    packet.kind = engine::wire::Kind::State;
    packet.a = 1;

    auto serviceAll = [&] {
        const Clock::time_point now = Clock::now();
        // Both sets send on the same schedule, spread evenly over the tenth of a second.
        for (int i = 0; i < kPlayers; ++i) {
            engine::RoomClient& p = *players[i];
            if (relaying && now >= sendAt[i] && !p.Objects().empty()) {
                sendAt[i] += std::chrono::microseconds(static_cast<int64_t>(1e6 / kRate));
                for (const auto& [id, object] : p.Objects())
                    if (object.owner == p.localPlayerId()) p.SendState(id, Record());
            }
            p.Service();
        }
        for (EchoClient& e : echoes) {
            if (!relaying && e.connected && now >= e.next) {
                e.next += std::chrono::microseconds(static_cast<int64_t>(1e6 / kRate));
                packet.state = Record().bytes();
                const std::vector<uint8_t> bytes = engine::wire::Encode(packet);
                enet_peer_send(
                    e.peer, 1,
                    enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED));
            }
            ENetEvent event;
            while (enet_host_service(e.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) e.connected = true;
                if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                engine::wire::Message m;
                if (measuring && !relaying &&
                    engine::wire::Decode(event.packet->data, event.packet->dataLength, m)) {
                    engine::StateStream s = engine::StateStream::FromBytes(m.state);
                    echoMs.push_back(AgeMs(StampOf(s)));
                }
                enet_packet_destroy(event.packet);
            }
            enet_host_flush(e.host);
        }
    };
    auto ready = [&] {
        for (auto& p : players)
            if (p->Objects().size() != kPerRoom) return false;
        for (auto& e : echoes)
            if (!e.connected) return false;
        return true;
    };
    const Clock::time_point setupEnd = Clock::now() + 60s;
    while (!ready() && Clock::now() < setupEnd) serviceAll();
    if (!ready()) {
        int lobby = 0, inRoom = 0, full = 0, echoed = 0;
        for (auto& p : players) {
            lobby += p->connected();
            inRoom += p->inRoom();
            full += p->Objects().size() == kPerRoom;
        }
        for (auto& e : echoes) echoed += e.connected;
        const std::string why =
            "the players did not all reach their rooms: " + std::to_string(lobby) + " connected, " +
            std::to_string(inRoom) + " in rooms, " + std::to_string(full) + " with every object, " +
            std::to_string(echoed) + " echo clients connected";
        state.SkipWithError(why.c_str());
        kill(echo, SIGKILL);
        waitpid(echo, nullptr, 0);
        return;
    }

    double relaySeconds = 0, serverCpu = 0, echoSeconds = 0, echoCpu = 0;
    uint64_t bytesUp = 0, bytesDown = 0, packetsUp = 0, packetsDown = 0;
    auto totals = [&](uint64_t& bu, uint64_t& bd, uint64_t& pu, uint64_t& pd) {
        bu = bd = pu = pd = 0;
        for (auto& p : players) {
            bu += p->bytesSent();
            bd += p->bytesReceived();
            pu += p->packetsSent();
            pd += p->packetsReceived();
        }
    };
    for (auto _ : state) {
        for (int block = 0; block < 2 * kBlocks; ++block) {
            relaying = block % 2 == 1;
            for (int i = 0; i < kPlayers; ++i) {
                const auto phase = std::chrono::microseconds(100000 * i / kPlayers);
                sendAt[i] = echoes[i].next = Clock::now() + phase;
            }
            // Half a second to settle into the block, then the block measured.
            measuring = false;
            const Clock::time_point settle = Clock::now() + 500ms;
            while (Clock::now() < settle) serviceAll();
            uint64_t bu0, bd0, pu0, pd0;
            totals(bu0, bd0, pu0, pd0);
            const pid_t server = relaying ? service.process().pid() : echo;
            const Clock::time_point start = Clock::now();
            const double cpuStart = CpuSeconds(server);
            measuring = true;
            while (Clock::now() < start + kBlock) serviceAll();
            measuring = false;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const double cpu = CpuSeconds(server) - cpuStart;
            if (relaying) {
                relaySeconds += seconds;
                serverCpu += cpu;
                uint64_t bu1, bd1, pu1, pd1;
                totals(bu1, bd1, pu1, pd1);
                bytesUp += bu1 - bu0;
                bytesDown += bd1 - bd0;
                packetsUp += pu1 - pu0;
                packetsDown += pd1 - pd0;
            } else {
                echoSeconds += seconds;
                echoCpu += cpu;
            }
        }
    }
    kill(echo, SIGKILL);
    waitpid(echo, nullptr, 0);

    const double relayMedian = Percentile(relayMs, 0.5), relayP99 = Percentile(relayMs, 0.99);
    const double echoMedian = Percentile(echoMs, 0.5), echoP99 = Percentile(echoMs, 0.99);
    state.counters["relay_med_ms"] = relayMedian;
    state.counters["relay_p99_ms"] = relayP99;
    state.counters["echo_med_ms"] = echoMedian;
    state.counters["echo_p99_ms"] = echoP99;
    state.counters["added_med_ms"] = relayMedian - echoMedian;
    state.counters["added_p99_ms"] = relayP99 - echoP99;
    state.counters["ratio_med"] = relayMedian / echoMedian;
    // Of the received states, the share of those sent (four receivers each).
    state.counters["relay_delivered"] =
        static_cast<double>(relayMs.size()) / (relaySeconds * kPlayers * kRate * (kPerRoom - 1));
    state.counters["server_cpu_us_per_room_s"] = serverCpu / relaySeconds / kRooms * 1e6;
    state.counters["echo_cpu_us_per_group_s"] = echoCpu / echoSeconds / kRooms * 1e6;
    const double perPlayerSecond = static_cast<double>(kPlayers) * relaySeconds;
    state.counters["up_kbit_per_player"] =
        static_cast<double>(bytesUp + 28 * packetsUp) * 8 / 1000 / perPlayerSecond;
    state.counters["down_kbit_per_player"] =
        static_cast<double>(bytesDown + 28 * packetsDown) * 8 / 1000 / perPlayerSecond;
    state.counters["state_bytes"] = static_cast<double>(Record().bytes().size());
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_RoomRelay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
