#pragma once
// Games in the online room, run as separate processes fed through a pipe, and a loop that keeps
// every one of them busy: a game stands still between commands, and one that stands still for
// long is dropped by the room service, so each game that has answered everything sent to it is
// given a little more time and asked for its `status` again.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/OffroadFixture.h"

namespace offroad_testing {

class OnlineGame {
public:
    OnlineGame(const std::filesystem::path& dir, const std::string& name) : dir_(dir / name) {
        std::filesystem::create_directories(dir_ / "config" / "offroad");
        Write(dir_ / "config" / "offroad" / "settings.json", R"({"server": "http://127.0.0.1:1"})");
    }
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;
    ~OnlineGame() {
        if (in_ >= 0) close(in_);
        Kill();
    }

    std::filesystem::path store() const { return dir_ / "p.sqlite"; }

    bool Start(uint16_t roomPort) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {OFFROAD_BINARY,  "--console",
                                        "--prefs",       store().string(),
                                        "--room-server", "127.0.0.1:" + std::to_string(roomPort)};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = Environment(dir_ / "config");
        std::vector<char*> envp;
        for (auto& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, OFFROAD_BINARY, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        in_ = fds[1];
        // A game gone must not take the test with it.
        signal(SIGPIPE, SIG_IGN);
        if (rc != 0) pid_ = 0;
        return rc == 0;
    }

    // Sends commands; the last one should be `status`, which tells when they are all done.
    void Send(const std::string& commands) {
        sent_ += Count(commands, "status\n");
        const ssize_t n = write(in_, commands.data(), commands.size());
        (void)n;
    }
    bool Idle() const { return Count(out(), kStatusMark) >= sent_; }
    std::string out() const { return ReadAll(dir_ / "stdout"); }
    std::string err() const { return ReadAll(dir_ / "stderr"); }
    // The output of the last `status`: the room's lines (which come first) and the drive's.
    std::string LastStatus() const {
        const std::string all = out();
        size_t at = all.rfind(kStatusMark);
        if (at == std::string::npos) return {};
        const size_t previous = at == 0 ? std::string::npos : all.rfind(kStatusMark, at - 1);
        const size_t room = all.rfind("room  ", at);
        if (room != std::string::npos && (previous == std::string::npos || room > previous))
            at = room;
        return all.substr(at);
    }
    bool running() {
        if (pid_ != 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = 0;
        return pid_ != 0;
    }
    void Kill() {
        if (pid_ == 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // Ends the game with `quit` and waits for it; false when it did not end within the limit.
    bool Quit() {
        Send("quit\n");
        for (int i = 0; i < 1000 && running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !running();
    }

    // Every `status` of a drive starts with its light line.
    static constexpr const char* kStatusMark = "light  ambient";

private:
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    std::filesystem::path dir_;
    pid_t pid_ = 0;
    int in_ = -1;
    int sent_ = 0;
};

// Keeps the games going (a fifth of a second and a `status` for each that is idle), servicing
// `serviced` in between, until `done` holds or the time is up.
inline bool KeepPlaying(
    const std::vector<OnlineGame*>& games, const std::function<bool()>& done,
    std::chrono::seconds limit, const std::function<void()>& serviced = [] {}) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (OnlineGame* g : games)
            if (g->running() && g->Idle()) g->Send("wait 0.2\nstatus\n");
        serviced();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// One `remote` line of a `status`: the copy of another player's vehicle.
struct Remote {
    std::string player;
    float x = 0, y = 0, z = 0;
    std::string rest;  // lights, police, dirt, trailer and builds
    int builds = 0;    // how often it was rebuilt from its owner's published build
};

inline std::vector<Remote> Remotes(const std::string& status) {
    std::vector<Remote> all;
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("remote  ")) continue;
        Remote r;
        const size_t name = line.find("player \"") + 8;
        r.player = line.substr(name, line.find('"', name) - name);
        std::istringstream position(line.substr(line.find("position ") + 9));
        position >> r.x >> r.y >> r.z;
        r.rest = line.substr(line.find("  lights "));
        r.builds = std::stoi(line.substr(line.find("  builds ") + 9));
        all.push_back(r);
    }
    return all;
}

}  // namespace offroad_testing
