/*
 * Gives the tests real services to talk to and ways to wait for them. A service object picks a
 * port, starts its process through Process and waits for the ready line in the log, trying again
 * on a new port if that fails. Tests then drive the clients with Pump, on the calling thread,
 * until a condition holds or time runs out. RawPeer stands beside the clients and speaks to the
 * service over ENet directly. Destructors end the processes, so a service object has to outlive
 * the clients that use it.
 */
#pragma once
// Real services for the room tests (and the room benchmark): `roomserver` and `redis-server`
// started as processes on loopback ports of their own, their logs in a scratch folder, and clients
// pumped until a condition holds.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

// POSIX leaves this declaration to the program; Start hands the environment on to the child.
extern char** environ;

namespace room_testing {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as empty text, so polling a log before it exists is fine.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A free port of that socket type on loopback (the kernel's pick; closed again at once).
inline uint16_t FreePort(int type) {
    // Binding to port 0 lets the kernel choose, and getsockname tells the choice. The result is 0
    // if either call fails. Another process may take the port before the child binds it, which the
    // retry loops of the services allow for.
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` then holds
    // the real name. An empty path means failure.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A child process with its standard output and error in a file; killed (SIGKILL) when it goes.
class Process {
public:
    Process() = default;
    // The destructor kills pid_, so two copies would both signal and reap the same child.
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Kill(SIGKILL); }

    // Expects that no child is held, as pid_ is overwritten.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& log) {
        log_ = log;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the log at each start, so a retry does not find the ready line of an
        // earlier attempt. Descriptor 1 is then made a duplicate of 2, and both streams share one
        // file offset instead of overwriting each other.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        // The pointers lead into `args`, which outlives the call; the null marks the end of the
        // list.
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The "p" variant searches PATH for a name without a slash, such as "redis-server". It
        // returns the error number itself.
        const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // pid_ is unspecified after a failed spawn, and 0 is what the other methods take for "no
        // child".
        if (rc != 0) pid_ = 0;
        return rc == 0;
    }
    // Until the log holds `text`, or the process ends, or the time is up.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (ReadFile(log_).find(text) != std::string::npos) return true;
            // waitpid also reaps a child that has ended. pid_ must become 0 then, or Kill could
            // signal an id that the system has given to another process.
            if (pid_ == 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                // Reads once more, as the child may have written the text between the read above
                // and its end.
                return ReadFile(log_).find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Blocks until the child has ended. A second call does nothing, so the destructor may follow
    // an explicit Kill.
    void Kill(int signal) {
        if (pid_ == 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    std::string log() const { return ReadFile(log_); }
    // True while a child is held: pid_ returns to 0 in WaitForLog, in Kill or on a failed Start.
    bool running() const { return pid_ != 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    std::filesystem::path log_;
};

// A `roomserver` on a free loopback port.
class RoomService {
public:
    explicit RoomService(const std::filesystem::path& folder, std::vector<std::string> extra = {},
                         const std::string& name = "roomserver") {
        // Up to five ports are tried. `name` sets the log's file name, so two services in one
        // folder need different names.
        for (int attempt = 0; attempt < 5 && !process_.running(); ++attempt) {
            port_ = FreePort(SOCK_DGRAM);
            std::vector<std::string> args = {ROOMSERVER_BINARY, "--port", std::to_string(port_)};
            args.insert(args.end(), extra.begin(), extra.end());
            if (!process_.Start(args, folder / (name + ".log"))) continue;
            // Killing clears pid_, which keeps the loop going with a new port.
            if (!process_.WaitForLog("listening on", std::chrono::seconds(10))) process_.Kill(9);
        }
    }
    bool up() const { return process_.running(); }
    uint16_t port() const { return port_; }
    Process& process() { return process_; }
    std::string log() const { return process_.log(); }
    engine::RoomClientSettings Settings(const std::string& version = "1") const {
        engine::RoomClientSettings s;
        s.host = "127.0.0.1";
        s.port = port_;
        s.gameVersion = version;
        return s;
    }

private:
    Process process_;
    uint16_t port_ = 0;
};

// `redis-server` on a free loopback port, without persistence.
class RedisService {
public:
    static bool Available() { return system("command -v redis-server >/dev/null 2>&1") == 0; }
    explicit RedisService(const std::filesystem::path& folder) {
        for (int attempt = 0; attempt < 5 && !process_.running(); ++attempt) {
            port_ = FreePort(SOCK_STREAM);
            // The server has to log to its standard output: redis.log is filled from there, and
            // WaitForLog looks in it for the ready line.
            if (!process_.Start(
                    {"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                     "--save", "", "--appendonly", "no", "--dir", folder.string(), "--logfile", ""},
                    folder / "redis.log"))
                continue;
            if (!process_.WaitForLog("Ready to accept connections", std::chrono::seconds(10)))
                process_.Kill(9);
        }
    }
    bool up() const { return process_.running(); }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    Process process_;
    uint16_t port_ = 0;
};

// Services every client until `done` holds or the time is up.
inline bool Pump(const std::vector<engine::RoomClient*>& clients, const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = Clock::now() + limit;
    // Services first and tests `done` before the clock, so a condition met in the last pass still
    // counts, and even a limit of 0 gets one pass.
    while (true) {
        for (engine::RoomClient* c : clients) c->Service();
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Services the clients for a while whatever happens (to show that nothing arrives).
inline void PumpFor(const std::vector<engine::RoomClient*>& clients,
                    std::chrono::milliseconds span) {
    // A condition that stays false makes Pump use up the whole span.
    Pump(
        clients, [] { return false; }, span);
}

// A client that speaks the wire format by hand, to send what the real client never would.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) {
        enet_initialize();
        // No address to listen on and one peer: a host that just connects out.
        host_ = enet_host_create(nullptr, 1, engine::wire::kChannelCount, 0, 0);
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, engine::wire::kChannelCount, 0);
        // enet_host_connect only starts the handshake; servicing the host completes it. After 5 s
        // the constructor returns anyway, with `connected` false.
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!connected && Clock::now() < end) Service();
    }
    ~RawPeer() {
        // Sends the notice at once and waits for no answer.
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    void SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel = 0) {
        // ENet copies the bytes. Channel 0 is reliable and ordered; the others go unsequenced, so
        // ENet does not discard a packet for being late.
        ENetPacket* packet = enet_packet_create(
            bytes.data(), bytes.size(),
            channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        enet_peer_send(peer_, channel, packet);
        // Sends now, without waiting for the next Service call.
        enet_host_flush(host_);
    }
    void Send(const engine::wire::Message& m, uint8_t channel = 0) {
        SendBytes(engine::wire::Encode(m), channel);
    }
    // Receives for a while; every message decoded, in order.
    void Service(std::chrono::milliseconds span = std::chrono::milliseconds(0)) {
        const auto end = Clock::now() + span;
        // Runs at least once, so the default span of 0 still collects what is waiting.
        do {
            ENetEvent event;
            while (enet_host_service(host_, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected = false;
                if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                engine::wire::Message m;
                // Bytes that do not decode are left out of `received`.
                if (engine::wire::Decode(event.packet->data, event.packet->dataLength, m))
                    received.push_back(m);
                // A received packet belongs to the caller and must be destroyed here.
                enet_packet_destroy(event.packet);
            }
        } while (Clock::now() < end);
    }
    // Until a new message of that kind arrives; everything received stays in `received`.
    const engine::wire::Message* WaitFor(
        engine::wire::Kind kind, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = Clock::now() + limit;
        // Starts behind what is already there: with three messages received, the search begins at
        // index 3. A message that came in during an earlier wait is not found; look in `received`
        // for it. The pointer returned leads into that vector, so a later Service call may
        // invalidate it.
        size_t seen = received.size();
        while (Clock::now() < end) {
            Service();
            for (; seen < received.size(); ++seen)
                if (received[seen].kind == kind) return &received[seen];
        }
        return nullptr;
    }
    size_t Count(engine::wire::Kind kind) const {
        size_t n = 0;
        for (const auto& m : received) n += m.kind == kind;
        return n;
    }

    bool connected = false;
    std::vector<engine::wire::Message> received;

private:
    ENetHost* host_ = nullptr;
    // Belongs to host_ and is freed with it.
    ENetPeer* peer_ = nullptr;
};

}  // namespace room_testing
