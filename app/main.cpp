// offroad: the game, in a window on a desktop or through the console front end.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/AppSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Web.h"
#include "platform/render.h"

namespace {

// The seed of the random numbers in a session without a terminal or window.
constexpr uint32_t kScriptSeed = 1;
// The text is printed as it stands by --help. It has to be kept in step by hand with the names
// Parse compares and with the frame limit the checks use.
constexpr const char* kUsage = R"(usage: offroad [options]

Runs the game in a window when a display is present; with --console, --script or commands
piped to standard input it runs the console front end, which reads commands from the terminal
(with a "> " prompt) or from standard input.

options:
  --script FILE    run the commands in FILE and exit; stops at the first failing line
  --scene NAME     the scene to start in (default: the first of content/scenes/build.json)
  --prefs FILE     the preferences store (default: $XDG_DATA_HOME/offroad/prefs.sqlite,
                   or ~/.local/share/offroad/prefs.sqlite); a file that is not a sound
                   store or is read-only is refused, untouched (exit code 2)
  --content DIR    the content folder (default: the repository's content/)
  --settings FILE  the application's settings, a JSON file (default:
                   $XDG_CONFIG_HOME/offroad/settings.json or ~/.config/offroad/settings.json,
                   read when it exists); the options below override it
  --server URL     the base address of the maker's server, http:// or https://
                   (default: http://zelvo.com)
  --support-mail ADDRESS
                   the support mail address (default: support@zelvo.com)
  --app-id ID      the application identifier (default: com.zelvo.tundrak)
  --app-version VERSION
                   the application version (default: 1)
  --room-server HOST:PORT
                   the room service of the online room (default: 127.0.0.1:5055)
  --language LANG  the device's language: a name (Portuguese) or a locale (pt_BR.UTF-8)
                   (default: the environment's locale, LC_ALL, LC_MESSAGES or LANG)
  --console        the console front end even when a display is present
  --window WxH     the window's size in pixels (default: 1280x720)
  --fullscreen     fill the screen
  --screenshot FILE  save frame --frames N (default 1) of the window as a PNG file and exit
  --frames N       the frame the screenshot shows
  --help           this text

commands:
  show               what is on screen: kind, path and text or value of each visible widget
  tap PATH           tap a control (PATH: "Canvas/Menu/Play", or a label's text: "Play")
  type PATH TEXT     replace an input field's text and finish editing
  slide PATH VALUE   move a slider
  color PATH #RRGGBB set a colour picker
  pick PATH INDEX    choose a drop-down entry (from 0)
  toggle PATH        flip a toggle
  hold PATH SECONDS  press a control for that long
  drag PATH DX DY [FRAMES]
                     drag one finger from a control by DX, DY pixels over FRAMES frames (10)
  key back           press the Back key
  wait SECONDS       let time pass (60 frames a second)
  frames N           run N frames (wait, hold and frames: at most 216000 frames, an hour)
  inspect PATH       an object and its children with every component's fields
  prefs              the stored preferences
  quit               leave
Arguments with spaces go in double quotes; # starts a comment.
)";

// Values stay text here; main and ApplySettings convert and check them later. An empty string
// means the option was not given, which holds because Parse refuses empty values.
struct Options {
    std::string script, scene, prefs, content, language;
    std::string settings, server, supportMail, appId, appVersion, roomServer;
    std::string window, screenshot, frames;
    bool help = false, console = false, fullscreen = false;
};

// False (with a message) on an unknown option or a missing value.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    // A repeated option keeps its last value, since each match overwrites the same field.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Switches are compared with the whole argument, so "--console=1" is not one: it goes on
        // to the lookup below, matches no name there and is reported as unknown.
        if (arg == "--help" || arg == "-h" || arg == "--console" || arg == "--fullscreen") {
            (arg == "--console" ? o.console : arg == "--fullscreen" ? o.fullscreen : o.help) = true;
            continue;
        }
        std::string* target = nullptr;
        std::string name = arg, value;
        bool hasValue = false;
        // Only the first '=' splits, so "--prefs=a=b.sqlite" gives the name --prefs and the value
        // a=b.sqlite. hasValue is kept apart from the value so that "--scene=" is refused as empty
        // and does not swallow the next argument.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name == "--script") target = &o.script;
        if (name == "--scene") target = &o.scene;
        if (name == "--prefs") target = &o.prefs;
        if (name == "--content") target = &o.content;
        if (name == "--settings") target = &o.settings;
        if (name == "--server") target = &o.server;
        if (name == "--support-mail") target = &o.supportMail;
        if (name == "--app-id") target = &o.appId;
        if (name == "--app-version") target = &o.appVersion;
        if (name == "--room-server") target = &o.roomServer;
        if (name == "--language") target = &o.language;
        if (name == "--window") target = &o.window;
        if (name == "--screenshot") target = &o.screenshot;
        if (name == "--frames") target = &o.frames;
        // A bare word ends up here as well, as there are no positional arguments.
        if (!target) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // The index moves on so that the loop does not read the value as an option of its own.
            // Whatever comes next is taken, even if it starts with dashes.
            value = argv[++i];
        }
        if (value.empty()) {
            error = name + " needs a value";
            return false;
        }
        *target = value;
    }
    return true;
}

// The settings file (the named one, or the default one when it exists), then the options.
bool ApplySettings(const Options& o, std::string& error) {
    const std::string file = o.settings.empty() ? AppSettings::DefaultFilePath() : o.settings;
    std::error_code ignored;
    // A file named with --settings goes to LoadFile without a look at whether it exists, so a
    // mistyped name is not passed over in silence; an absent default file is. The error-code form
    // of exists() does not throw for a path that cannot be examined but counts it as absent.
    if ((!o.settings.empty() || std::filesystem::exists(file, ignored)) &&
        !AppSettings::LoadFile(file, error))
        return false;
    // The first setter that fails ends the sequence with its message in error. What was applied
    // before it stays applied, which does no harm because main exits on false.
    if (!o.server.empty() && !AppSettings::SetServerAddress(o.server, error)) return false;
    if (!o.supportMail.empty() && !AppSettings::SetSupportMail(o.supportMail, error)) return false;
    if (!o.appId.empty() && !AppSettings::SetApplicationIdentifier(o.appId, error)) return false;
    if (!o.appVersion.empty() && !AppSettings::SetVersion(o.appVersion, error)) return false;
    if (!o.roomServer.empty() && !AppSettings::SetRoomServer(o.roomServer, error)) return false;
    return true;
}

// Commands piped in or read from a file keep the console; a terminal, /dev/null or a desktop
// launcher's input do not.
bool InputIsCommands() {
    struct stat st {};
    // When fstat fails, as on a closed standard input, the answer is false and a window remains
    // possible.
    return fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

}  // namespace

// The exit code is 0 for a normal end, 1 when starting, a script or the shutdown hooks fail, 2 for
// an option, setting or file that is refused, and 3 when preferences stayed unsaved. The store is
// in place before the scene loads, because objects in the scene may read preferences as soon as
// they run.
int main(int argc, char** argv) {
    using namespace engine;
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::cerr << "offroad: " << error << "\n(offroad --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    render::WindowOptions window;
    if (!options.window.empty() &&
        !render::WindowFrontEnd::ParseSize(options.window, window.width, window.height)) {
        std::cerr << "offroad: --window takes WIDTHxHEIGHT, e.g. 1280x720\n";
        return 2;
    }
    if (!options.frames.empty()) {
        char* end = nullptr;
        // *end catches trailing text: "30x" stops at the x and is refused. A number too large for
        // a long comes back as LONG_MAX and fails the upper limit, so the cast to int below only
        // sees values in range.
        const long n = std::strtol(options.frames.c_str(), &end, 10);
        if (*end || n < 1 || n > ConsoleFrontEnd::kMaxFrames) {
            std::cerr << "offroad: --frames takes a number of frames from 1 to "
                      << ConsoleFrontEnd::kMaxFrames << "\n";
            return 2;
        }
        window.frames = static_cast<int>(n);
    }
    window.fullscreen = options.fullscreen;
    window.screenshot = options.screenshot;
    // --console and --script rule a window out. Otherwise piped input does, as in "echo show |
    // offroad", unless a screenshot is asked for: that skips the input test, so a screenshot can
    // be taken from a job whose standard input is a pipe.
    const bool windowed = !options.console && options.script.empty() &&
                          (!options.screenshot.empty() || !InputIsCommands()) &&
                          render::WindowFrontEnd::DisplayAvailable();
    // Without this check the program would run as a console session and end without writing the
    // image.
    if (!options.screenshot.empty() && !windowed) {
        std::cerr << "offroad: --screenshot needs a display and no --console or --script\n";
        return 2;
    }

    std::ifstream script;
    if (!options.script.empty()) {
        // Opened before the engine, the store or the scene is touched, so an unreadable script is
        // reported at once. The stream stays open until RunScript reads it further down.
        script.open(options.script);
        if (!script) {
            std::cerr << "offroad: cannot read the script '" << options.script << "'\n";
            return 2;
        }
    }
    // Has to come before the scene list is read, which is looked up under this folder.
    if (!options.content.empty()) Engine::SetContentRoot(options.content);
    if (!ApplySettings(options, error)) {
        std::cerr << "offroad: " << error << "\n";
        return 2;
    }
    if (!options.language.empty()) Application::SetSystemLanguage(options.language);

    std::string scene = options.scene;
    if (scene.empty()) {
        // The list is read only when no scene was named; a name from --scene is passed on to
        // LoadScene as given.
        const auto& build = SceneManager::BuildList();
        if (build.empty()) {
            std::cerr << "offroad: " << Engine::ContentRoot()
                      << "/scenes/build.json lists no scene to start in\n";
            return 1;
        }
        scene = build.front();
    }

    // main owns the store and PlayerPrefs is handed a bare pointer to it. The store therefore has
    // to outlive all use of the preferences, including the hooks run by Engine::Reset, and the
    // pointer is withdrawn at the end before the store goes.
    std::unique_ptr<PreferencesStore> store;
    try {
        store =
            PreferencesStore::OpenFile(options.prefs.empty() ? DefaultPrefsPath() : options.prefs);
    } catch (const StoreError& e) {
        std::cerr << "offroad: " << e.what() << "\n";
        return 2;
    }
    PlayerPrefs::Use(store.get());

    // False for a script even when it is started from a terminal, and for "--console" with
    // /dev/null as input, where RunScript then finds the end of the input straight away. The value
    // decides three things: whether links open, whether the random seed is fixed and which loop
    // runs below.
    const bool interactive = windowed || (options.script.empty() && isatty(STDIN_FILENO));
    // Scripts and piped sessions only report links; at a terminal they open as well.
    Application::SetURLOpener([interactive](const std::string& url) {
        std::cout << "open " << url << "\n";
        if (interactive) Application::OpenWithSystem(url);
    });

    std::unique_ptr<render::WindowFrontEnd> front;
    if (windowed) {
        front = std::make_unique<render::WindowFrontEnd>(window);
        if (std::string why; !front->Open(why)) {
            std::cerr << "offroad: " << why << " (offroad --console plays without a window)\n";
            return 1;
        }
    }

    // The world stands still between commands, so frames can be of fixed length everywhere.
    constexpr double kFrame = 1.0 / 60.0;
    // The same kFrame goes to the console front end, so its seconds and the clock's steps agree:
    // at 1/60 of a second, "wait 2" stands for 120 frames.
    Engine::SetClock(std::make_unique<VirtualClock>(kFrame));
    // Scripts and piped sessions draw the same random numbers on every run, too.
    if (!interactive) Random::InitState(kScriptSeed);
    SceneManager::LoadScene(scene);
    try {
        // One frame runs before a front end takes over, so the first command already meets a scene
        // that has been stepped. An exception out of that frame ends the program.
        Engine::Step();
    } catch (const std::exception& e) {
        std::cerr << "offroad: " << e.what() << "\n";
        return 1;
    }

    ConsoleFrontEnd console(std::cout, kFrame);
    int status = 0;
    if (front) {
        status = front->Run();
    } else if (!interactive) {
        // Both branches convert to std::istream&, so RunScript reads a file and standard input in
        // the same way.
        auto result = console.RunScript(options.script.empty() ? std::cin : script);
        if (!result.ok) {
            // The output of the commands so far goes out first; otherwise the error could appear
            // ahead of it when both streams end in one place.
            std::cout.flush();
            std::cerr << "offroad: "
                      << result.Message(options.script.empty() ? "stdin" : options.script) << "\n";
            status = 1;
        }
    } else {
        std::string line;
        std::cout << "> " << std::flush;
        while (std::getline(std::cin, line)) {
            auto result = console.Execute(line);
            // At a prompt a failing command is only reported and the session goes on, whereas a
            // script stops there.
            if (!result.ok) std::cout << "error: " << result.error << "\n";
            if (result.quit) break;
            std::cout << "> " << std::flush;
        }
        // At the end of input the cursor still stands behind the last prompt, so a line break is
        // added. After "quit" the user's own Enter has already done that.
        if (std::cin.eof()) std::cout << "\n";
    }

    // Leaving runs the objects' disable and destroy hooks while the store is still open.
    try {
        Engine::Reset();
    } catch (const std::exception& e) {
        std::cerr << "offroad: " << e.what() << "\n";
        status = 1;
    }
    // Writes kept through a full disk or a locked store get a last chance, with a short wait.
    if (!store->Flush(1000)) {
        std::cerr << "offroad: progress was not saved: " << store->UnsavedWrites()
                  << " preferences could not be written to '" << store->Name()
                  << "': " << store->SaveError() << "\n";
        // Replaces a status of 1 from a failed script or hook: lost progress is the result the
        // caller hears about.
        status = 3;
    }
    // Comes after the last flush and before the store is destroyed on return, so PlayerPrefs is
    // not left with a dangling pointer.
    PlayerPrefs::Use(nullptr);
    front.reset();
    return status;
}
