#pragma once
// The application seams: links, quitting and the device's language. Every link the game opens
// goes through OpenURL, which records it and hands it to the current opener; tests and the
// console front end install a recorder.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
public:
    using URLOpener = std::function<void(const std::string& url)>;
    // Starts argv[0] (looked up on PATH) with argv without waiting; false when it could not start.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();
    static void ClearOpenedURLs();

    // An empty opener restores the desktop opener.
    static void SetURLOpener(URLOpener opener);

    // The desktop opener: hands http, https, mailto and market links to xdg-open through `spawn`
    // and refuses any other scheme with a warning. Returns whether the link was handed on.
    static bool OpenWithSystem(const std::string& url, const Spawner& spawn = SpawnDetached);
    static bool IsSystemScheme(const std::string& url);

    // Spawns without a shell and reaps the child in the background, so no zombie is left.
    static bool SpawnDetached(const std::vector<std::string>& argv);

    // The game asks to end; the front end stops running frames and leaves with success. An
    // engine reset clears the request.
    static void Quit();
    static bool IsQuitRequested();

    // The device's language by its English name ("English", "Portuguese", ...; "Unknown" for
    // one the game has no name for). Unless set, it comes from the environment's locale
    // (LC_ALL, then LC_MESSAGES, then LANG).
    static std::string systemLanguage();
    // A language name or a locale ("pt_BR.UTF-8", "pt"); empty goes back to the environment.
    static void SetSystemLanguage(const std::string& languageOrLocale);
    // The language name of a locale or of a name; "C" and "POSIX" are English.
    static std::string LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
