#pragma once
// The room service: one ENet host, its clients, the rooms it holds and the lobby that places
// players in rooms (its own memory, or Redis shared with other services). Single-threaded:
// Run() serves until Stop().

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/roomserver/Lobby.h"
#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

namespace roomserver {

struct Options {
    std::string bind = "127.0.0.1";
    uint16_t port = 5055;  // 0: any free port (the log names it)
    // The address clients of other services are sent to; the bind address when empty.
    std::string address;
    std::string gameVersion = "1";
    int maxRooms = 200;
    int maxClients = 2048;
    uint32_t timeoutMs = 3000;
    std::string lobby;  // empty: in memory; "redis://host:port": shared
    int lobbyTtlMs = 5000;
    std::string log;                    // a file the log is appended to, besides standard error
    std::set<std::string> objectNames;  // what may be created
};

// What one client may do.
struct Limits {
    static constexpr int kMaxPlayersPerRoom = 5;
    static constexpr double kPropertyWritesPerSecond = 10, kPropertyWriteBurst = 20;
    static constexpr size_t kMaxPlayerKeys = 128, kMaxPlayerBytes = 8192;
    static constexpr size_t kMaxRoomKeys = 64, kMaxRoomBytes = 4096;
    static constexpr double kCreationsPerSecond = 5, kCreationBurst = 10;
    static constexpr int kMaxObjectsPerPlayer = 16;
    static constexpr double kStreamBytesPerSecond = 4000, kStreamByteBurst = 8000;
    // How many refusals of malformed packets and of states are logged (and told): a flood is
    // counted, not written out line by line.
    static constexpr double kMalformedPerSecond = 10, kMalformedBurst = 20;
    static constexpr double kStreamRefusalsPerSecond = 1, kStreamRefusalBurst = 10;
};

class RoomServer {
public:
    explicit RoomServer(Options options);
    ~RoomServer();
    // False, with a message, when the port or the lobby cannot be had.
    bool Start(std::string& error);
    void Run();
    void Stop() { stop_ = true; }
    uint16_t port() const { return port_; }

    void Log(const std::string& line);

private:
    using Clock = std::chrono::steady_clock;

    struct Bucket {
        double tokens, rate, burst;
        Clock::time_point last;
        Bucket(double r, double b) : tokens(b), rate(r), burst(b), last(Clock::now()) {}
        bool Take(double n);
    };

    struct Client {
        int id = 0;
        ENetPeer* peer = nullptr;
        bool welcomed = false;
        std::string name;
        engine::Properties props;
        std::string room;  // empty: in the lobby
        Bucket propertyWrites{Limits::kPropertyWritesPerSecond, Limits::kPropertyWriteBurst};
        Bucket creations{Limits::kCreationsPerSecond, Limits::kCreationBurst};
        Bucket streamBytes{Limits::kStreamBytesPerSecond, Limits::kStreamByteBurst};
        Bucket malformed{Limits::kMalformedPerSecond, Limits::kMalformedBurst};
        Bucket streamRefusals{Limits::kStreamRefusalsPerSecond, Limits::kStreamRefusalBurst};
        int streamRefusalsUnlogged = 0;
    };

    struct Object {
        engine::NetObject info;
        bool streamed = false;
        uint16_t lastSequence = 0;
    };

    struct Room {
        std::string name;
        int maxPlayers = 0;
        std::vector<int> members;  // in joining order
        engine::Properties props;
        std::map<int, Object> objects;  // by id: creation order
    };

    void OnConnect(ENetPeer* peer);
    void OnReceive(Client& client, const uint8_t* data, size_t size);
    void OnDisconnect(ENetPeer* peer);
    void Handle(Client& client, const engine::wire::Message& m);

    void JoinOrCreate(Client& client, const std::string& name, int maxPlayers, bool create);
    void EnterRoom(Client& client, const std::string& name, int maxPlayers);
    void LeaveRoom(Client& client, bool tellClient);
    void SetPlayerProps(Client& client, const engine::wire::Message& m);
    void SetRoomProps(Client& client, const engine::wire::Message& m);
    void Create(Client& client, const engine::wire::Message& m);
    void Stream(Client& client, const engine::wire::Message& m, const uint8_t* data, size_t size);

    void Refuse(Client& client, engine::RoomError code, const std::string& what);
    void Send(Client& client, const engine::wire::Message& m);
    void SendToRoom(const Room& room, const engine::wire::Message& m);
    // To the lobby's members, when it differs from what they were sent last.
    void PushRoomList();
    void DropSilent();
    void Tick();

    Options options_;
    std::unique_ptr<Lobby> lobby_;
    std::string self_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    int nextClient_ = 0;
    int nextObject_ = 0;
    std::map<ENetPeer*, int> peers_;
    std::map<int, Client> clients_;
    std::map<std::string, Room> rooms_;
    std::vector<engine::RoomInfo> lastList_;
    bool listChanged_ = false;
    Clock::time_point nextListPush_{};
    Clock::time_point nextTick_{};
    Clock::time_point nextSilenceCheck_{};
    std::ofstream logFile_;
};

}  // namespace roomserver
