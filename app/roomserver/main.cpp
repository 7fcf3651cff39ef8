// roomserver: the online room's service. See the README's "The room service".

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/roomserver/RoomServer.h"

namespace {

// Turns the command line into Options, collects from the content the object names clients may
// create, then starts one RoomServer and serves until SIGINT or SIGTERM. Options are fully parsed
// before the catalogue is read, and the catalogue before the server is built, so a bad argument or
// catalogue ends the program without opening a port. The exit code is 2 for those, 1 when Start
// fails, and 0 after the help text or a requested stop.
constexpr const char* kUsage = R"(usage: roomserver [options]

options:
  --port N          the UDP port (default 5055; 0 takes a free one, which the log names)
  --bind HOST       the address to listen on (default 127.0.0.1; 0.0.0.0 for every one)
  --address HOST    the host other services send players to (default: the bind address)
  --max-rooms N     the rooms this service holds at most (default 200)
  --max-clients N   the connections it takes at most (default 2048, at most 4095)
  --game-version V  the game version it plays with; others are refused (default 1)
  --timeout MS      a client silent this long is dropped (default 3000)
  --lobby URL       redis://HOST:PORT: share the lobby with other services in Redis
                    (default: the lobby is this service's own, in memory)
  --lobby-ttl MS    how long this service's rooms outlive it in the shared lobby (default 5000)
  --content DIR     the content whose networked models may be created (default: the
                    repository's content/)
  --log FILE        append the log to FILE too (it always goes to standard error)
  --help            this text
)";

// A signal handler receives only the signal's number, so the server has to be reachable from here.
// Null except around Run().
roomserver::RoomServer* running = nullptr;

// Stop() only stores to an atomic flag, which keeps the handler down to a single write.
void OnSignal(int) {
    if (running) running->Stop();
}

// The networked models: the vehicle scenes' names, as the vehicle catalogue lists them.
bool ReadObjectNames(const std::string& content, std::set<std::string>& names, std::string& error) {
    const std::string path = content + "/Resources/Vehicles/VehicleScene.json";
    std::ifstream in(path);
    // With exceptions turned off, a file that cannot be opened and one that is not JSON both give
    // a discarded value, so one check covers both.
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) {
        error = "cannot read the vehicle catalogue '" + path + "'";
        return false;
    }
    // Every list field of the VehicleObjectsScenes component, wherever it stands.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == "VehicleObjectsScenes") {
                // The fields' own names don't matter. Entries that are not strings are skipped,
                // and the set merges a name listed twice.
                for (const auto& [key, value] : node.items())
                    if (value.is_array())
                        for (const auto& name : value)
                            if (name.is_string()) names.insert(name.get<std::string>());
            }
            // A matching component's children are walked too, so one nested inside another is
            // still found.
            for (const auto& [key, value] : node.items()) walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node) walk(value);
        }
    };
    walk(data);
    if (names.empty()) {
        error = "the vehicle catalogue '" + path + "' names no vehicle scenes";
        return false;
    }
    return true;
}

// The whole text must be a number: "50x" parses as 50 but uses 2 of 3 characters, so it fails.
// Empty or overflowing text makes stol throw, which also gives false. A number outside the range
// is still written to out, so out counts only when this returns true.
bool Number(const std::string& text, long low, long high, long& out) {
    try {
        size_t used = 0;
        out = std::stol(text, &used);
        return used == text.size() && out >= low && out <= high;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    roomserver::Options options;
    std::string content = OFFROAD_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Every option but help takes a value, so a last argument standing alone is refused before
        // its name is looked at.
        if (i + 1 >= argc) {
            std::cerr << "roomserver: " << arg << (arg.starts_with("--") ? " needs a value" : "")
                      << "\n"
                      << kUsage;
            return 2;
        }
        const std::string value = argv[++i];
        long n = 0;
        bool ok = true;
        if (arg == "--port") {
            ok = Number(value, 0, 65535, n);
            // The cast comes before the range check is acted on: 70000 would become 4464 here, but
            // ok is false and the program exits below before the port is used.
            options.port = static_cast<uint16_t>(n);
        } else if (arg == "--max-rooms") {
            ok = Number(value, 1, 100000, n);
            options.maxRooms = static_cast<int>(n);
        } else if (arg == "--max-clients") {
            // 4095 is the most peers an ENet host accepts.
            ok = Number(value, 1, 4095, n);
            options.maxClients = static_cast<int>(n);
        } else if (arg == "--timeout") {
            ok = Number(value, 100, 600000, n);
            options.timeoutMs = static_cast<uint32_t>(n);
        } else if (arg == "--lobby-ttl") {
            ok = Number(value, 1000, 3600000, n);
            options.lobbyTtlMs = static_cast<int>(n);
        } else if (arg == "--bind") {
            options.bind = value;
        } else if (arg == "--address") {
            options.address = value;
        } else if (arg == "--game-version") {
            options.gameVersion = value;
        } else if (arg == "--lobby") {
            options.lobby = value;
        } else if (arg == "--content") {
            content = value;
        } else if (arg == "--log") {
            options.log = value;
        } else {
            std::cerr << "roomserver: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
        if (!ok) {
            std::cerr << "roomserver: " << arg << " '" << value << "' is out of range\n";
            return 2;
        }
    }
    std::string error;
    // Done after the loop so that --content counts wherever it stands among the options.
    if (!ReadObjectNames(content, options.objectNames, error)) {
        std::cerr << "roomserver: " << error << "\n";
        return 2;
    }
    roomserver::RoomServer server(options);
    if (!server.Start(error)) {
        std::cerr << "roomserver: " << error << "\n";
        return 1;
    }
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Run();
    // Cleared while the server still exists: a signal arriving during its destruction then finds
    // null and does nothing.
    running = nullptr;
    return 0;
}
