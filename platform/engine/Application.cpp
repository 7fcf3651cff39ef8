/*
 * Opens links through the desktop and answers the game's questions about quitting and language. A
 * link is recorded, then goes to an installed opener or, without one, through a scheme check to a
 * separate xdg-open process. Quit just logs and sets a flag for others to read. The language comes
 * from a set value or the environment and is turned into an English name.
 */
#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/engine/Engine.h"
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
    // An installed opener replaces the whole system route, including the scheme check.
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
    // The link is an argument of its own, not part of a command line to be split. A true result
    // tells that the process started, not that the link opened.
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
    // posix_spawnp finds the end of the arguments by this null. The pointers lead into argv's
    // strings, which outlive the call.
    args.push_back(nullptr);

    // The child gets no descriptor of ours beyond the standard three (sockets, the store).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is made from result and not
    // from errno.
    if (result != 0) {
        Debug::LogWarning("could not start " + argv[0] + ": " + std::strerror(result));
        return false;
    }

    // A waiting thread reaps the child whenever it ends; the caller never blocks on it.
    try {
        std::thread([pid] {
            // A signal can interrupt the wait with EINTR; then it is taken up again.
            while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // The child is already running, so the call still reports success.
        Debug::LogWarning("could not start a thread to reap " + argv[0]);
    }
    return true;
}

}  // namespace engine

namespace engine {

namespace {

struct DeviceState {
    bool quitRequested = false;
    std::string language;  // empty: from the environment
};

DeviceState& Device() {
    static DeviceState state;
    return state;
}

[[maybe_unused]] const bool kDeviceResetHook = [] {
    // A reset withdraws the quit request but keeps a language that was set.
    Engine::AddResetHook([] { Device().quitRequested = false; });
    return true;
}();

std::string EnvironmentLocale() {
    // Earlier names win, and an empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

}  // namespace

void Application::Quit() {
    Debug::Log("The game asks to quit.");
    Device().quitRequested = true;
}

bool Application::IsQuitRequested() {
    return Device().quitRequested;
}

std::string Application::systemLanguage() {
    const std::string& set = Device().language;
    // The set value may be a locale such as "pt_BR" or a language name such as "Portuguese"; an
    // empty one hands the choice back to the environment.
    return LanguageFromLocale(set.empty() ? EnvironmentLocale() : set);
}

void Application::SetSystemLanguage(const std::string& languageOrLocale) {
    Device().language = languageOrLocale;
}

std::string Application::LanguageFromLocale(const std::string& locale) {
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"en", "English"}, {"pt", "Portuguese"}, {"es", "Spanish"},
        {"fr", "French"},  {"de", "German"},     {"it", "Italian"},
    };
    // "pt_BR.UTF-8@euro": the language code ends at the first of "_.@-".
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    std::string lower;
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // These name the plain default locale, which is also what EnvironmentLocale falls back on.
    if (lower == "c" || lower == "posix") return "English";
    for (const auto& [iso, name] : kLanguages) {
        std::string lowerName;
        for (const char* c = name; *c; ++c)
            lowerName += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        // Matches the code or the English name: "pt_BR.UTF-8" is cut to "pt" and gives Portuguese,
        // while "ja_JP" matches no row and ends as Unknown.
        if (lower == iso || lower == lowerName) return name;
    }
    return "Unknown";
}

}  // namespace engine
