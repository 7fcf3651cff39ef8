#pragma once
// Runs the built game as a separate process, the way a player or a script would, in a fresh
// folder per test. Its user settings are the test folder's config/offroad/settings.json, which
// points the game's server at a loopback port nothing listens on, so no test reaches out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"

extern char** environ;

namespace offroad_testing {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline bool Has(const std::string& out, const std::string& part) {
    return out.find(part) != std::string::npos;
}

// The value of `key` in the output of `prefs` ("int 3000", "text \"Truck\""); empty when absent.
inline std::string Pref(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + " ")) return line.substr(key.size() + 1);
    return {};
}

// This process's environment with the user settings' folder at `config`.
inline std::vector<std::string> Environment(const fs::path& config) {
    std::vector<std::string> variables = {"XDG_CONFIG_HOME=" + config.string()};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("XDG_CONFIG_HOME=")) variables.push_back(*e);
    return variables;
}

class OffroadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/offroad-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(SettingsFile().parent_path());
        Write(SettingsFile(), R"({"server": "http://127.0.0.1:1"})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game with `args` (no shell), stdin from `input` when given.
    Outcome Offroad(const std::vector<std::string>& args, const std::string* input = nullptr) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr", in = dir_ / "stdin";
        if (input) Write(in, *input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input ? in.c_str() : "/dev/null", O_RDONLY,
                                         0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Under a display the game would open its window; these runs are the console's.
        std::vector<std::string> all = {OFFROAD_BINARY, "--console"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome run;
        std::vector<std::string> variables = Environment(dir_ / "config");
        std::vector<char*> envp;
        for (auto& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid, OFFROAD_BINARY, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << OFFROAD_BINARY;
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadAll(out);
        run.err = ReadAll(err);
        return run;
    }

    // The test's one store.
    std::string Store() const { return (dir_ / "p.sqlite").string(); }
    // The store's money balance set between runs.
    void SetMoney(int money) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        ASSERT_NE(store, nullptr);
        store->SetInt("money", money);
        store->EndFrame();
    }
    // Runs `script` with `--script` on the test's store, plus `extra` options; it must end with 0.
    Outcome RunScript(const std::string& script, const std::vector<std::string>& extra = {}) {
        const auto file = dir_ / "script.txt";
        Write(file, script);
        std::vector<std::string> args = {"--script", file.string(), "--prefs", Store()};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome run = Offroad(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run;
    }
    fs::path SettingsFile() const { return dir_ / "config" / "offroad" / "settings.json"; }

    fs::path dir_;
};

}  // namespace offroad_testing
