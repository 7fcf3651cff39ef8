#pragma once
// Kill tests: a writer process forked and killed with SIGKILL at a random moment, reporting
// whole numbers (the last frame or purchase it ended) on a pipe, and a scratch folder.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kill_testing {

// A fresh folder under the temporary directory, removed with everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

struct Killed {
    bool forked = false;
    bool bySignal = false;  // false: the writer ended by itself, with exitCode
    int exitCode = -1;
    int reported = 0;  // the last number the writer reported, or the one passed in
};

// Forks `writer`, which runs in the child, reports on the descriptor it is given and never
// returns; kills it `delayUs` microseconds after the fork, or after its first report when
// `afterFirstReport` is set.
inline Killed KillWriter(const std::function<void(int)>& writer, unsigned delayUs,
                         bool afterFirstReport, int reported) {
    Killed k;
    k.reported = reported;
    int fds[2];
    if (pipe(fds) != 0) return k;
    const pid_t child = fork();
    if (child < 0) return k;
    if (child == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(4);
    }
    k.forked = true;
    close(fds[1]);
    int number;
    if (afterFirstReport && read(fds[0], &number, sizeof number) == sizeof number)
        k.reported = number;
    usleep(static_cast<useconds_t>(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    k.bySignal = WIFSIGNALED(status);
    k.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (read(fds[0], &number, sizeof number) == sizeof number) k.reported = number;
    close(fds[0]);
    return k;
}

}  // namespace kill_testing
