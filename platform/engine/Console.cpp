/*
 * Turns text commands into play: a line is split into words, the first word picks a handler, and
 * the handler finds its object by path or by visible label, acts on it through the event system,
 * the input state or the widget itself, then runs engine frames so that the game reacts. Results
 * travel back as a success flag, an error text and a quit flag, and a script stops at the first
 * failure or quit. Commands that only look, such as show, inspect, prefs and status, write to the
 * output stream without running a frame. The front end keeps the last saving error between frames,
 * while the status reports sit in one list shared by the whole process.
 */
#include "platform/engine/Console.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

using Result = ConsoleFrontEnd::Result;

// The last member is the quit flag, so a failed command by itself does not ask for the session to
// end; RunScript stops on the failure instead.
Result Fail(std::string error) {
    return {false, std::move(error), false};
}

// Splits a command line into words; double quotes group words (with \" and \\ inside), and a
// word starting with # ends the line, except the colour of `color PATH #RRGGBB`.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // Words are collected from scratch on each call. A quoted empty string still makes a word, so
    // `type PATH ""` passes two arguments and can clear a field.
    words.clear();
    size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        // True just for the third word of a color command with something right after its first
        // character. `color Menu/Tint #FF8000` keeps the colour, while `color Menu/Tint # note`
        // drops the note as a comment.
        const bool colour =
            words.size() == 2 && words[0] == "color" && i + 1 < line.size() && !space(line[i + 1]);
        // The test sees the first character of a word alone, so `a#b` stays whole and a quoted
        // "#1" is kept, because that word begins with the quote.
        if (i >= line.size() || (line[i] == '#' && !colour)) break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || !space(line[i]))) {
            char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < line.size() &&
                       (line[i] == '"' || line[i] == '\\')) {
                word += line[i++];
            } else {
                word += c;
            }
        }
        // Quotes may open and close in the middle of a word, so the flag is judged once the word
        // has ended; still being set means the line ran out first.
        if (quoted) {
            error = "unterminated quote";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The whole text must be used up, so "1.5x" fails, as do an empty text and a leading plus sign.
// from_chars also accepts "inf" and "nan", which the isfinite test turns away. `out` may have been
// written even when this returns false, so callers use it on success alone.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Same rule as ParseFloat: trailing characters fail, and so does a number too large for int. On
// failure `out` keeps the value it had.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Narrowing to float before printing gives the short form: a float 0.1 widened to double is
// 0.10000000149..., yet it prints as "0.1" here. The zero test comes first because to_chars would
// write negative zero as "-0".
std::string FormatFloat(double value) {
    if (value == 0) return "0";  // also for -0
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    return ec == std::errc() ? std::string(buf, ptr) : std::to_string(value);
}

// JSON escaping keeps a text with line breaks on one output line. The replace handler swaps
// invalid UTF-8 for the replacement character; the default handler would throw in the middle of a
// listing.
std::string Quote(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Field values as compact text, with floats in their shortest form.
std::string FormatValue(const json& j) {
    // Arrays and objects recurse, so floats nested inside them get the short form too; integers,
    // booleans and null fall to the plain dump. Object keys are written without quotes, which
    // makes the result readable text and not JSON: {x: 0.5, y: 2}.
    switch (j.type()) {
        case json::value_t::number_float:
            return FormatFloat(j.get<double>());
        case json::value_t::string:
            return Quote(j.get<std::string>());
        case json::value_t::array: {
            std::string out = "[";
            for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + FormatValue(j[i]);
            return out + "]";
        }
        case json::value_t::object: {
            std::string out = "{";
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                out += (first ? "" : ", ") + it.key() + ": " + FormatValue(it.value());
                first = false;
            }
            return out + "}";
        }
        default:
            return j.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

template <class T>
T* EnabledComponent(const GameObject* go) {
    for (T* c : go->GetComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// The nearest enabled component of type T at or above `go`.
template <class T>
T* EnabledInParent(const GameObject* go) {
    // Starts at `go` itself and climbs one parent at a time. A disabled component is passed over
    // and the climb goes on, so an enabled one further up can still be found.
    for (Transform* t = go->transform(); t; t = t->parent())
        if (T* c = EnabledComponent<T>(t->gameObject())) return c;
    return nullptr;
}

// Active, and under an enabled canvas.
bool Visible(const GameObject* go) {
    if (!go->activeInHierarchy()) return false;
    const Canvas* canvas = go->GetComponentInParent<Canvas>();
    return canvas && canvas->enabled();
}

// Visits depth first, each parent before its children and the scenes in their loaded order.
// Inactive objects are visited too, so visitors filter for themselves. The child lists are being
// iterated during the call, so a visitor must not add, remove or reorder children.
template <class Visit>
void ForEachLoadedObject(const Visit& visit) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene || !scene->isLoaded()) continue;
        // The lambda takes itself as a parameter because a lambda held in an auto variable cannot
        // name itself in its own body.
        auto walk = [&](auto& self, GameObject* go) -> void {
            visit(go);
            for (auto& child : go->transform()->children())
                if (!child->isDestroyPending()) self(self, child.get());
        };
        for (GameObject* root : scene->GetRootGameObjects()) walk(walk, root);
    }
}

// The first visible text at or below a control, quoted; empty when there is none.
std::string LabelOf(const GameObject* control) {
    for (const Text* text : control->GetComponentsInChildren<Text>())
        if (text->isActiveAndEnabled()) return Quote(text->text);
    return {};
}

std::string InteractableNote(const Selectable* s) {
    return s->IsInteractable() ? std::string() : "(not interactable)";
}

// Splits the path at slashes and narrows the candidates one level at a time: "Menu/Play" takes the
// roots named Menu, then their children named Play. Every match is kept, across scenes and among
// siblings of the same name, so that Resolve can tell a unique path from an ambiguous one.
// Inactive objects match as well.
std::vector<GameObject*> FindByPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // For the last part `slash` is npos, and the resulting huge length is cut by substr to the
        // end of the text. A part is pushed before the loop can end, so parts[0] exists below.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<GameObject*> found;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene || !scene->isLoaded()) continue;
        std::vector<GameObject*> level;
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == parts[0]) level.push_back(root);
        // Stops early once a level has no match; the empty level then adds nothing for this scene.
        for (size_t p = 1; p < parts.size() && !level.empty(); ++p) {
            std::vector<GameObject*> next;
            for (GameObject* go : level)
                for (auto& child : go->transform()->children())
                    if (child->name == parts[p] && !child->isDestroyPending())
                        next.push_back(child.get());
            level = std::move(next);
        }
        found.insert(found.end(), level.begin(), level.end());
    }
    return found;
}

std::string JoinPaths(const std::vector<GameObject*>& objects) {
    std::string out;
    for (size_t i = 0; i < objects.size(); ++i) out += (i ? ", " : "") + objects[i]->Path();
    return out;
}

// Prints the object and then its children by recursion, so one call lists the whole subtree,
// inactive objects included and marked. Each line group begins with a full path, as nesting is not
// shown by indentation.
void InspectObject(const GameObject* go, std::ostream& out) {
    out << go->Path() << (go->activeInHierarchy() ? "" : "  (inactive)") << "\n";
    for (auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        const TypeInfo& type = TypeRegistry::Of(*c);
        out << "  " << type.name << "\n";
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()))
            out << "    enabled: " << (b->enabled() ? "true" : "false") << "\n";
        for (const FieldInfo* f : type.Fields()) {
            // A field may be declared by a base type, so the component pointer is first converted
            // to the type that owns the field; `save` takes an untyped pointer and would read the
            // wrong address otherwise. Fields without a conversion or a save function are left
            // out.
            void* self = f->owner->fromObject ? f->owner->fromObject(c.get()) : nullptr;
            if (!self || !f->save) continue;
            out << "    " << f->name << ": " << FormatValue(f->save(self)) << "\n";
        }
    }
    for (auto& child : go->transform()->children())
        if (!child->isDestroyPending()) InspectObject(child.get(), out);
}

// Without a current event system nothing is selected, and the calling command carries on.
void Select(GameObject* go) {
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(go);
}

// Shown in the unknown command error. It is separate from the handler table in Execute, so a new
// command has to be added to both.
const char* kCommands =
    "show, tap, type, slide, color, pick, toggle, hold, key, wait, frames, inspect, prefs, touch, "
    "drag, "
    "status, quit";

// A local static is built on first use, so a report can be registered during another file's static
// initialisation without depending on the order in which files are initialised.
std::vector<ConsoleFrontEnd::StatusReport>& StatusReports() {
    static std::vector<ConsoleFrontEnd::StatusReport> reports;
    return reports;
}

}  // namespace

std::string ConsoleFrontEnd::ScriptResult::Message(const std::string& source) const {
    return source + ":" + std::to_string(line) + ": " + text + ": " + error;
}

// A zero, negative or NaN delta falls back to a sixtieth of a second. The value serves to convert
// seconds into frames and is not passed to Engine::Step, so it should match the time the engine
// advances in a frame.
ConsoleFrontEnd::ConsoleFrontEnd(std::ostream& out, double frameDelta)
    : out_(out), frameDelta_(frameDelta > 0 ? frameDelta : 1.0 / 60.0) {}

std::vector<std::string> ConsoleFrontEnd::Show() const {
    std::vector<std::string> lines;
    // kind, path, then the words of the value separated by single spaces.
    auto add = [&](const char* kind, const std::string& path, std::vector<std::string> words) {
        std::string line = std::string(kind) + "  " + path;
        bool first = true;
        for (const std::string& w : words) {
            // Labels and notes may be empty; skipping them avoids stray spaces. A toggle with no
            // label reads `toggle  Menu/Sound  on`.
            if (w.empty()) continue;
            line += (first ? "  " : " ") + w;
            first = false;
        }
        lines.push_back(std::move(line));
    };
    ForEachLoadedObject([&](GameObject* go) {
        if (!Visible(go)) return;
        const std::string path = go->Path();
        for (auto& c : go->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            if (auto* button = dynamic_cast<Button*>(b)) {
                add("button", path, {LabelOf(go), InteractableNote(button)});
            } else if (auto* slider = dynamic_cast<Slider*>(b)) {
                add("slider", path, {FormatFloat(slider->value()), InteractableNote(slider)});
            } else if (auto* picker = dynamic_cast<ColorPicker*>(b)) {
                add("picker", path,
                    {"#" + ColorUtility::ToHtmlStringRGB(picker->color()),
                     InteractableNote(picker)});
            } else if (auto* toggle = dynamic_cast<Toggle*>(b)) {
                add("toggle", path,
                    {toggle->isOn() ? "on" : "off", LabelOf(go), InteractableNote(toggle)});
            } else if (auto* dropdown = dynamic_cast<Dropdown*>(b)) {
                const int v = dropdown->value();
                // The index is checked before it is used on the options, so a drop-down with no
                // options, or with a value outside them, is listed with an empty quoted text.
                const bool inRange = v >= 0 && v < static_cast<int>(dropdown->options.size());
                add("dropdown", path,
                    {std::to_string(v),
                     Quote(inRange ? dropdown->options[static_cast<size_t>(v)] : std::string()),
                     InteractableNote(dropdown)});
            } else if (auto* input = dynamic_cast<InputField*>(b)) {
                add("input", path, {Quote(input->text()), InteractableNote(input)});
            } else if (auto* text = dynamic_cast<Text*>(b)) {
                // A control's own texts are shown with the control.
                if (!EnabledInParent<Selectable>(go)) add("text", path, {Quote(text->text)});
            }
        }
    });
    return lines;
}

// A path match wins over a label, even if the object it names is inactive. Labels are tried when
// no path matches, and must equal a visible text exactly. Either the object or the error is filled
// in, so callers test `object` first.
ConsoleFrontEnd::Target ConsoleFrontEnd::Resolve(const std::string& pathOrLabel) const {
    if (pathOrLabel.empty()) return {nullptr, "an empty path names nothing"};
    std::vector<GameObject*> byPath = FindByPath(pathOrLabel);
    if (byPath.size() > 1) {
        std::vector<GameObject*> active;
        for (GameObject* go : byPath)
            if (go->activeInHierarchy()) active.push_back(go);
        // A path shared by several objects is still accepted when exactly one of them is active,
        // for instance a shown panel beside a hidden one of the same name.
        if (active.size() == 1) return {active[0], {}};
        return {nullptr, "\"" + pathOrLabel + "\" names " + std::to_string(byPath.size()) +
                             " objects (in several scenes or among siblings)"};
    }
    if (byPath.size() == 1) return {byPath[0], {}};

    std::vector<GameObject*> byLabel;
    ForEachLoadedObject([&](GameObject* go) {
        if (!Visible(go)) return;
        for (Text* text : go->GetComponents<Text>()) {
            if (!text->isActiveAndEnabled() || text->text != pathOrLabel) continue;
            // A text inside an enabled control stands for that control, so naming a button's
            // caption yields the button. Two matching texts under one control give the same
            // target, which the search below keeps from counting as ambiguous.
            Selectable* control = EnabledInParent<Selectable>(go);
            GameObject* target = control ? control->gameObject() : go;
            if (std::find(byLabel.begin(), byLabel.end(), target) == byLabel.end())
                byLabel.push_back(target);
        }
    });
    if (byLabel.size() == 1) return {byLabel[0], {}};
    if (byLabel.size() > 1)
        return {nullptr, "label \"" + pathOrLabel + "\" is ambiguous: " + JoinPaths(byLabel)};
    return {nullptr, "no object or label \"" + pathOrLabel + "\""};
}

// Runs up to `frames` frames and stops early on an exception or a quit request. Zero frames is a
// success that runs nothing. Exceptions derived from std::exception become a failed result, so a
// script can name the line whose frame threw.
Result ConsoleFrontEnd::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        try {
            Engine::Step();
        } catch (const std::exception& e) {
            return Fail(std::string("the frame failed: ") + e.what());
        }
        ReportSaving();
        // The game asked to end: no further frame runs and the session ends.
        if (Application::IsQuitRequested()) return {true, {}, true};
    }
    return {};
}

// Called after each completed frame, but speaks only when saving starts to fail or recovers. If
// one error gives way to another, the new text is remembered silently. Having no store counts as
// having no error.
void ConsoleFrontEnd::ReportSaving() {
    PreferencesStore* store = PlayerPrefs::Current();
    const std::string error = store ? store->SaveError() : std::string();
    if (error == saveError_) return;
    if (!error.empty() && saveError_.empty()) out_ << "progress cannot be saved: " << error << "\n";
    if (error.empty()) out_ << "progress is saved again\n";
    saveError_ = error;
}

// Rounds up, so a wait lasts at least the time asked. The small subtraction absorbs float noise:
// 0.1 is parsed as 0.10000000149, which is 6.00000009 frames at 60 a second and would become 7
// instead of 6. A result of -1 means past the limit.
int ConsoleFrontEnd::FramesFor(double seconds) const {
    double frames = std::ceil(seconds / frameDelta_ - 1e-6);
    if (frames < 0) return 0;
    // Compared as a double before the cast, because converting a value too large for int is
    // undefined. The negated form also catches NaN.
    if (!(frames <= kMaxFrames)) return -1;
    return static_cast<int>(frames);
}

namespace {
Result PastTheLimit(const std::string& arg, const char* unit) {
    return Fail("\"" + arg + "\" " + unit + " is past the limit of " +
                std::to_string(ConsoleFrontEnd::kMaxFrames) + " frames (an hour)");
}
}  // namespace

// Blank and comment lines succeed without running a frame. Arguments reach the handlers without
// the command word, and each handler checks its own count.
Result ConsoleFrontEnd::Execute(const std::string& line) {
    std::vector<std::string> words;
    std::string error;
    if (!Tokenize(line, words, error)) return Fail(error);
    if (words.empty()) return {};
    const std::string command = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());

    using Handler = Result (ConsoleFrontEnd::*)(const std::vector<std::string>&);
    // Built once, on the first command. Commands in this table share one signature; show and quit
    // are answered separately below.
    static const std::map<std::string, Handler> handlers = {
        {"tap", &ConsoleFrontEnd::Tap},
        {"type", &ConsoleFrontEnd::Type},
        {"slide", &ConsoleFrontEnd::Slide},
        {"color", &ConsoleFrontEnd::ColorCommand},
        {"pick", &ConsoleFrontEnd::Pick},
        {"toggle", &ConsoleFrontEnd::ToggleCommand},
        {"hold", &ConsoleFrontEnd::Hold},
        {"key", &ConsoleFrontEnd::Key},
        {"wait", &ConsoleFrontEnd::Wait},
        {"frames", &ConsoleFrontEnd::Frames},
        {"inspect", &ConsoleFrontEnd::Inspect},
        {"prefs", &ConsoleFrontEnd::Prefs},
        {"touch", &ConsoleFrontEnd::TouchCommand},
        {"drag", &ConsoleFrontEnd::DragCommand},
        {"status", &ConsoleFrontEnd::Status},
    };
    if (command == "show") {
        if (!args.empty()) return Fail("usage: show");
        for (const std::string& l : Show()) out_ << l << "\n";
        return {};
    }
    if (command == "quit") {
        if (!args.empty()) return Fail("usage: quit");
        return {true, {}, true};
    }
    auto it = handlers.find(command);
    if (it == handlers.end())
        return Fail("unknown command \"" + command + "\" (commands: " + kCommands + ")");
    return (this->*(it->second))(args);
}

// Counts lines from 1, blank ones included, so the number in an error matches the script. A quit
// and the end of the input both return the same default result.
ConsoleFrontEnd::ScriptResult ConsoleFrontEnd::RunScript(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Result r = Execute(line);
        // Each command's lines go out as it ends, so that whoever feeds a piped session can read
        // the answer before sending more.
        out_.flush();
        if (!r.ok) {
            // The failing line is reported without the blanks around it; the npos test guards the
            // case of a line with nothing else in it.
            size_t start = line.find_first_not_of(" \t");
            size_t end = line.find_last_not_of(" \t");
            return {false, number,
                    start == std::string::npos ? "" : line.substr(start, end - start + 1), r.error};
        }
        if (r.quit) break;
    }
    return {};
}

// ---------------- commands ----------------

namespace {
// Resolves the control of a command and checks that a player could reach it.
template <class Widget>
Widget* VisibleWidget(GameObject* go, const char* kind, std::string& error) {
    const std::string path = go->Path();
    if (!Visible(go)) {
        error = path + " is not visible";
        return nullptr;
    }
    // A disabled widget counts as absent. `kind` carries its article, giving messages such as
    // "Menu/Play is not a slider", and `error` is set whenever null is returned.
    Widget* w = EnabledComponent<Widget>(go);
    if (!w) error = path + " is not " + kind;
    return w;
}
}  // namespace

// Accepts an object of any kind, as long as it is visible, and leaves the effect of the tap to the
// event system. The frame afterwards lets the game act on it before the next command.
Result ConsoleFrontEnd::Tap(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: tap PATH");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    if (!Visible(t.object)) return Fail(t.object->Path() + " is not visible");
    EventSystem::Tap(t.object);
    return Step(1);
}

Result ConsoleFrontEnd::Type(const std::vector<std::string>& args) {
    if (args.size() < 2) return Fail("usage: type PATH TEXT");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    std::string error;
    auto* field = VisibleWidget<InputField>(t.object, "an input field", error);
    if (!field) return Fail(error);
    if (!field->IsInteractable()) return Fail(t.object->Path() + " is not interactable");
    // Words are joined with single spaces, so `type PATH red   fox` enters "red fox"; quoting the
    // text keeps its spacing.
    std::string text = args[1];
    for (size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    // Tested again after SetText, so that EndEdit is not called on a field that went away during
    // the change.
    Ref<InputField> ref = field;
    Select(t.object);
    field->SetText(text);
    if (ref) ref->EndEdit();
    return Step(1);
}

Result ConsoleFrontEnd::Slide(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: slide PATH VALUE");
    float value = 0;
    // The number is checked before the path is looked up, so a line with both wrong reports the
    // number.
    if (!ParseFloat(args[1], value)) return Fail("\"" + args[1] + "\" is not a number");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    std::string error;
    auto* slider = VisibleWidget<Slider>(t.object, "a slider", error);
    if (!slider) return Fail(error);
    if (!slider->IsInteractable()) return Fail(t.object->Path() + " is not interactable");
    Select(t.object);
    slider->SetValue(value);
    return Step(1);
}

Result ConsoleFrontEnd::ColorCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: color PATH #RRGGBB");
    const std::string& text = args[1];
    Color color;
    // Exactly a hash and six hex digits pass; a short form such as #F80 or a colour name is
    // refused here, before the general parser sees it.
    const bool hex = text.size() == 7 && text[0] == '#' &&
                     text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex || !ColorUtility::TryParseHtmlString(text, color))
        return Fail("\"" + text + "\" is not a colour like #FF8000");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    std::string error;
    auto* picker = VisibleWidget<ColorPicker>(t.object, "a colour picker", error);
    if (!picker) return Fail(error);
    if (!picker->IsInteractable()) return Fail(t.object->Path() + " is not interactable");
    Select(t.object);
    picker->SetColor(color);
    return Step(1);
}

Result ConsoleFrontEnd::Pick(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: pick PATH INDEX");
    int index = 0;
    if (!ParseInt(args[1], index)) return Fail("\"" + args[1] + "\" is not a whole number");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    std::string error;
    auto* dropdown = VisibleWidget<Dropdown>(t.object, "a drop-down", error);
    if (!dropdown) return Fail(error);
    if (!dropdown->IsInteractable()) return Fail(t.object->Path() + " is not interactable");
    const int count = static_cast<int>(dropdown->options.size());
    // Indexes count from 0, so three options allow 0 to 2, and a drop-down without options refuses
    // every index.
    if (index < 0 || index >= count)
        return Fail("index " + std::to_string(index) + " is out of range: " + t.object->Path() +
                    " has " + std::to_string(count) + " options");
    Select(t.object);
    dropdown->SetValue(index);
    return Step(1);
}

Result ConsoleFrontEnd::ToggleCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: toggle PATH");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    std::string error;
    // The widget is looked up just to confirm its kind; the change itself comes from a tap on the
    // object.
    if (!VisibleWidget<Toggle>(t.object, "a toggle", error)) return Fail(error);
    EventSystem::Tap(t.object);
    return Step(1);
}

Result ConsoleFrontEnd::Hold(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: hold PATH SECONDS");
    float seconds = 0;
    if (!ParseFloat(args[1], seconds) || seconds < 0)
        return Fail("\"" + args[1] + "\" is not a number of seconds");
    const int frames = FramesFor(seconds);
    if (frames < 0) return PastTheLimit(args[1], "seconds");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    if (!Visible(t.object)) return Fail(t.object->Path() + " is not visible");
    // Frames run between press and release and may destroy the object, so it is held through a Ref
    // and not by the raw pointer.
    Ref<GameObject> target = t.object;
    EventSystem::PointerDown(t.object);
    Result held = Step(frames);
    // Comes before the failure check, so the press is released even when one of the held frames
    // failed.
    EventSystem::PointerUp(target.Get());
    if (!held.ok) return held;
    return Step(1);
}

Result ConsoleFrontEnd::Key(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: key back");
    if (args[0] != "back") return Fail("unknown key \"" + args[0] + "\" (keys: back)");
    // Press and release are both sent before the single frame that follows, so the key is not left
    // down for later commands.
    Input::PressKey(KeyCode::Escape);
    Input::ReleaseKey(KeyCode::Escape);
    return Step(1);
}

Result ConsoleFrontEnd::Wait(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: wait SECONDS");
    float seconds = 0;
    if (!ParseFloat(args[0], seconds) || seconds < 0)
        return Fail("\"" + args[0] + "\" is not a number of seconds");
    // `wait 0` gives zero frames and succeeds without advancing the game.
    const int frames = FramesFor(seconds);
    if (frames < 0) return PastTheLimit(args[0], "seconds");
    return Step(frames);
}

Result ConsoleFrontEnd::Frames(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: frames N");
    long long frames = 0;
    const char* end = args[0].data() + args[0].size();
    auto [ptr, ec] = std::from_chars(args[0].data(), end, frames);
    // On overflow from_chars still consumes the digits, so a number with too many digits is
    // reported as past the limit and not as malformed. Negative input is refused by its sign,
    // which covers a negative overflow as well.
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
        args[0].starts_with('-'))
        return Fail("\"" + args[0] + "\" is not a number of frames");
    if (ec != std::errc() || frames > kMaxFrames) return PastTheLimit(args[0], "frames");
    return Step(static_cast<int>(frames));
}

Result ConsoleFrontEnd::Inspect(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: inspect PATH");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    InspectObject(t.object, out_);
    return {};
}

// Text values are quoted so that spaces and line breaks in them stay visible; other kinds are
// printed as stored.
Result ConsoleFrontEnd::Prefs(const std::vector<std::string>& args) {
    if (!args.empty()) return Fail("usage: prefs");
    PreferencesStore* store = PlayerPrefs::Current();
    if (!store) return Fail("no preferences store is in use");
    for (const auto& e : store->Entries())
        out_ << e.key << " " << e.kind << " " << (e.kind == "text" ? Quote(e.value) : e.value)
             << "\n";
    return {};
}

// Takes two frames, one that sees the touch begin and one that sees it end, both at the same
// position.
Result ConsoleFrontEnd::TouchCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: touch X Y");
    float x = 0, y = 0;
    for (size_t i = 0; i < 2; ++i)
        if (!ParseFloat(args[i], i == 0 ? x : y))
            return Fail("\"" + args[i] + "\" is not a number");
    Touch touch;
    touch.position = {x, y};
    touch.phase = TouchPhase::Began;
    Input::SetTouches({touch});
    Result began = Step(1);
    // With no second frame to come, the touch is removed so that it does not stay in the input
    // state as just begun.
    if (!began.ok || began.quit) {
        Input::SetTouches({});
        return began;
    }
    touch.phase = TouchPhase::Ended;
    Input::SetTouches({touch});
    return Step(1);
}

namespace {
// Where a drag's touch starts: the middle of the 1920 x 1080 screen.
constexpr Vector2 kScreenCentre{960.0f, 540.0f};
}  // namespace

// Plays a drag in two ways at once: drag events sent to the object, and a raw touch moving from
// the screen centre for code that reads the input. One frame begins it, FRAMES frames move it and
// one ends it, so `drag PATH 100 0 4` runs 6 frames with steps of 25.
Result ConsoleFrontEnd::DragCommand(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 4) return Fail("usage: drag PATH DX DY [FRAMES]");
    float dx = 0, dy = 0;
    for (size_t i = 1; i < 3; ++i)
        if (!ParseFloat(args[i], i == 1 ? dx : dy))
            return Fail("\"" + args[i] + "\" is not a number");
    int frames = kDragFrames;
    if (args.size() == 4 && (!ParseInt(args[3], frames) || frames < 1))
        return Fail("\"" + args[3] + "\" is not a number of frames");
    // With three arguments there is no args[3], so kDragFrames has to stay within kMaxFrames for
    // this line to hold.
    if (frames > kMaxFrames) return PastTheLimit(args[3], "frames");
    Target t = Resolve(args[0]);
    if (!t.object) return Fail(t.error);
    if (!Visible(t.object)) return Fail(t.object->Path() + " is not visible");

    Ref<GameObject> target = t.object;
    Touch touch;
    touch.position = kScreenCentre;
    touch.phase = TouchPhase::Began;
    EventSystem::BeginDrag(target.Get());
    Input::SetTouches({touch});
    Result r = Step(1);
    // Each frame moves by its share of the whole, so the shares add up to exactly DX, DY.
    for (int i = 0; i < frames && r.ok && !r.quit; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(frames);
        const float b = static_cast<float>(i + 1) / static_cast<float>(frames);
        const Vector2 delta{dx * b - dx * a, dy * b - dy * a};
        // An earlier frame may have destroyed the object; the touch still moves on to its end
        // without it.
        if (target) EventSystem::Drag(target.Get(), delta);
        touch.position = touch.position + delta;
        touch.deltaPosition = delta;
        touch.phase = TouchPhase::Moved;
        Input::SetTouches({touch});
        r = Step(1);
    }
    // Ends the drag before the result is looked at, so an object that still exists gets its end
    // event even after a failed frame or a quit.
    if (target) EventSystem::EndDrag(target.Get());
    if (!r.ok || r.quit) {
        Input::SetTouches({});
        return r;
    }
    touch.deltaPosition = {};
    touch.phase = TouchPhase::Ended;
    Input::SetTouches({touch});
    return Step(1);
}

// Reports are kept for the life of the process, are shared by every front end and print in the
// order they were added.
void ConsoleFrontEnd::AddStatusReport(StatusReport report) {
    StatusReports().push_back(std::move(report));
}

Result ConsoleFrontEnd::Status(const std::vector<std::string>& args) {
    if (!args.empty()) return Fail("usage: status");
    // Each report is called anew for every status command. It must not add another report while
    // running, since growing the list would invalidate this loop.
    for (const StatusReport& report : StatusReports())
        for (const std::string& line : report()) out_ << line << "\n";
    return {};
}

}  // namespace engine
