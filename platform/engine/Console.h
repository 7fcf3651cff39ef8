#pragma once
// The console front end: prints what a player would see and takes the player's actions as text
// commands. The world stands still between commands; a command that changes something runs one
// frame afterwards so that its result shows.
//
//   show                  one line per visible widget: kind, path, text or value
//   tap PATH              pointer down, up and click
//   type PATH TEXT        replaces an input field's text, then ends the edit
//   slide PATH VALUE      sets a slider
//   color PATH #RRGGBB    sets a colour picker
//   pick PATH INDEX       chooses a drop-down entry
//   toggle PATH           taps a toggle
//   hold PATH SECONDS     pointer down, that many seconds of frames, pointer up
//   key back              the Back key, down for one frame
//   wait SECONDS          runs frames for that much time
//   frames N              runs N frames
// `wait`, `hold` and `frames` run at most kMaxFrames frames (an hour at 60 frames a second).
//   inspect PATH          the object's subtree with every component's fields
//   prefs                 the preferences store, one "key kind value" line each
//   touch X Y             a touch on the screen at pixel (X, Y) from the lower left: it begins
//                         in one frame and ends in the next
//   drag PATH DX DY [FRAMES]
//                         a one-finger drag that starts on PATH: begin-drag, DX and DY pixels
//                         of drag spread over FRAMES frames (default 10), end-drag; a touch
//                         from the screen's centre moves with it
//   status                the lines of every status report a package registered (the drive's)
//   quit
//
// PATH is an object path from its scene root ("Canvas/MainMenu/Play"), searched in every loaded
// scene, or the text of a visible label ("Play"), which names the control the label sits in.
// Arguments with spaces are written in double quotes; `#` starts a comment.

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class ConsoleFrontEnd {
public:
    struct Result {
        bool ok = true;
        std::string error;  // set when !ok
        bool quit = false;
    };

    struct ScriptResult {
        bool ok = true;
        int line = 0;      // the failing line, counted from 1
        std::string text;  // its text
        std::string error;
        // "source:line: text: error"
        std::string Message(const std::string& source) const;
    };

    static constexpr int kMaxFrames = 216000;
    static constexpr int kDragFrames = 10;  // a drag's frames when it names none

    // Output goes to `out`. `frameDelta` is the clock's frame length, for `wait` and `hold`.
    explicit ConsoleFrontEnd(std::ostream& out, double frameDelta = 1.0 / 60.0);

    // Runs one command line (a blank line or a comment does nothing).
    Result Execute(const std::string& line);
    // Runs commands until the end of input or `quit`; stops at the first failing one.
    ScriptResult RunScript(std::istream& in);

    // The lines `show` prints.
    std::vector<std::string> Show() const;

    // A package's report for `status`, asked for its lines each time; registered once (from a
    // static initialiser) and kept across engine resets.
    using StatusReport = std::function<std::vector<std::string>()>;
    static void AddStatusReport(StatusReport report);

private:
    struct Target {
        GameObject* object = nullptr;
        std::string error;
    };
    Target Resolve(const std::string& pathOrLabel) const;
    Result Step(int frames);
    // Says once when the preferences store stops saving and once when it saves again.
    void ReportSaving();
    int FramesFor(double seconds) const;

    Result Tap(const std::vector<std::string>& args);
    Result Type(const std::vector<std::string>& args);
    Result Slide(const std::vector<std::string>& args);
    Result ColorCommand(const std::vector<std::string>& args);
    Result Pick(const std::vector<std::string>& args);
    Result ToggleCommand(const std::vector<std::string>& args);
    Result Hold(const std::vector<std::string>& args);
    Result Key(const std::vector<std::string>& args);
    Result Wait(const std::vector<std::string>& args);
    Result Frames(const std::vector<std::string>& args);
    Result Inspect(const std::vector<std::string>& args);
    Result Prefs(const std::vector<std::string>& args);
    Result TouchCommand(const std::vector<std::string>& args);
    Result DragCommand(const std::vector<std::string>& args);
    Result Status(const std::vector<std::string>& args);

    std::ostream& out_;
    double frameDelta_;
    std::string saveError_;  // the store's, as last reported
};

}  // namespace engine
