#pragma once
// A game driven through a pipe, one batch of commands at a time, so that a test can let the
// network answer between frames.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/OffroadFixture.h"

namespace offroad_testing {

// The game with its standard input on a pipe; its output goes to `session` (and `session-err`)
// in `dir`.
class Session {
public:
    Session(const fs::path& dir, const std::vector<std::string>& args) : out_(dir / "session") {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "session-err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all = {OFFROAD_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, OFFROAD_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        input_ = fds[1];
    }
    ~Session() { Close(); }

    void Send(const std::string& commands) {
        [[maybe_unused]] const ssize_t n = ::write(input_, commands.data(), commands.size());
    }
    // Sends `commands` again and again until the output holds `part`; false after a few seconds.
    bool RepeatUntil(const std::string& commands, const std::string& part) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Has(ReadAll(out_), part)) {
            if (std::chrono::steady_clock::now() > end) return false;
            Send(commands);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string Output() const { return ReadAll(out_); }
    // Ends the input and waits for the game; its exit code.
    int Close() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool started() const { return pid_ > 0; }

private:
    fs::path out_;
    pid_t pid_ = -1;
    int input_ = -1;
};

}  // namespace offroad_testing
