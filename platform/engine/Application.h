#pragma once
// The application's link seam. Every link the game opens goes through OpenURL, which records it
// and hands it to the current opener; tests and the console front end install a recorder.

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
};

}  // namespace engine
