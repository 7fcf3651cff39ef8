#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/engine/Log.h"

extern char** environ;

namespace engine {

namespace {

struct LinkState {
    std::vector<std::string> opened;
    Application::URLOpener opener;
};

LinkState& Links() {
    static LinkState state;
    return state;
}

}  // namespace

void Application::OpenURL(const std::string& url) {
    LinkState& links = Links();
    links.opened.push_back(url);
    if (links.opener) {
        links.opener(url);
    } else {
        OpenWithSystem(url);
    }
}

const std::vector<std::string>& Application::OpenedURLs() {
    return Links().opened;
}

void Application::ClearOpenedURLs() {
    Links().opened.clear();
}

void Application::SetURLOpener(URLOpener opener) {
    Links().opener = std::move(opener);
}

bool Application::IsSystemScheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

bool Application::OpenWithSystem(const std::string& url, const Spawner& spawn) {
    if (!IsSystemScheme(url)) {
        Debug::LogWarning("refused to open link with an unsupported scheme: " + url);
        return false;
    }
    if (!spawn({"xdg-open", url})) {
        Debug::LogWarning("could not start xdg-open for link: " + url);
        return false;
    }
    return true;
}

bool Application::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child gets no descriptor of ours beyond the standard three (sockets, the store).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Debug::LogWarning("could not start " + argv[0] + ": " + std::strerror(result));
        return false;
    }

    // A waiting thread reaps the child whenever it ends; the caller never blocks on it.
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        Debug::LogWarning("could not start a thread to reap " + argv[0]);
    }
    return true;
}

}  // namespace engine
