/*
 * Runs the game in an SDL window: each pass of the loop takes pending events, hands the pointer
 * over as a touch, steps the engine, updates the audio, draws the scene and then the widgets over
 * it. Events become calls on the engine's input, event system and UI components. The pointer
 * methods share the press state and hit-test the layout built by the last Render, so widgets
 * answer where they were last drawn. Open must succeed before the loop or Render runs, since both
 * use the objects it creates.
 */
#include "platform/render/WindowFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/render/AudioOutput.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"

namespace render {

using namespace engine;

namespace {

// Pointer travel, in pixels, before a press becomes a drag.
constexpr float kDragThreshold = 8.0f;
// SDL reports stick axes from -32768 to 32767 and triggers from 0 to 32767, so a stick must pass
// about a third of its travel and a trigger a little over a quarter before it counts as a key held
// down.
constexpr int kStickDeadZone = 11000;
constexpr int kTriggerDeadZone = 9000;

// Null in gives null out, so the result of a hit test can be passed directly.
Selectable* ControlOf(GameObject* go) {
    return go ? go->GetComponentInParent<Selectable>() : nullptr;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

// A variable that is set but empty counts as no display. Only the environment is read; no
// connection is tried.
bool WindowFrontEnd::DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// Leaves width and height untouched unless the whole text is valid.
bool WindowFrontEnd::ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    // Needs at least one character on each side of the 'x': "x720" and "1280x" both stop here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    // At most five digits a side keeps std::stoi within an int, so it cannot throw; the largest
    // value reaching it is 99999, which the range check then refuses.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    const int w = std::stoi(text.substr(0, x)), h = std::stoi(text.substr(x + 1));
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

WindowFrontEnd::WindowFrontEnd(WindowOptions options) : options_(std::move(options)) {}

// Also cleans up after an Open that failed half way: each handle is tested, and resetting an empty
// pointer does nothing. The renderers go while their GL context still exists, the context before
// its window, and SDL last.
WindowFrontEnd::~WindowFrontEnd() {
    audio_.reset();
    scene_.reset();
    ui_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
}

bool WindowFrontEnd::Open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    // The result is not checked: without controller support the window still opens and is played
    // with mouse and keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // GL attributes must be set before the window is created, because SDL picks the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Off-road", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // Frames at the display's rate; a screenshot run does not wait for it.
    SDL_GL_SetSwapInterval(options_.screenshot.empty() ? 1 : 0);
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    if (!scene_->Init(error) || !ui_->Init(error)) return false;
    // Created even for a screenshot run, where it is never opened, because Run calls its Update
    // every frame.
    audio_ = std::make_unique<AudioOutput>();
    // A screenshot run is not listened to.
    if (options_.screenshot.empty() && !audio_->Open())
        Debug::LogWarning("no audio device; the game runs silent");
    Resize();
    return true;
}

// Takes the size in drawable pixels, which on a high-density screen is larger than the window
// size. The lower bound of 1 keeps a collapsed window from giving a zero-sized layout or picture.
void WindowFrontEnd::Resize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    Screen::SetResolution(width_, height_);
}

// A non-null result has an InputField, so the callers use that component without testing it.
GameObject* WindowFrontEnd::SelectedField() const {
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected && selected->GetComponent<InputField>() ? selected : nullptr;
}

void WindowFrontEnd::PointerDown(Vector2 p) {
    down_ = true;
    began_ = true;
    dragging_ = false;
    downAt_ = lastAt_ = p;
    // An open list takes the press: a row chooses, anywhere else closes it.
    if (const Dropdown* open = state_.openDropdown) {
        // The list closes whether or not a row is hit; if the drop-down has no rectangle in the
        // layout, nothing is chosen.
        state_.openDropdown = nullptr;
        if (const UiRect* r = layout_.RectOf(open->gameObject()))
            for (int i = 0; i < static_cast<int>(open->options.size()); ++i)
                if (UiRenderer::ListRow(*r, i).Contains(p))
                    const_cast<Dropdown*>(open)->SetValue(i);
        // Forgetting the press makes PointerUp return at once, so the release cannot click a
        // widget under the list. It also means that pressing the drop-down itself closes its list
        // instead of opening it again.
        pressedHit_ = nullptr;
        down_ = false;
        return;
    }
    GameObject* hit = layout_.Hit(p);
    pressedHit_ = hit;
    // Pressing anywhere but the field being edited finishes the edit; pressing the same field
    // again keeps it going.
    if (GameObject* field = SelectedField(); field && field != hit)
        field->GetComponent<InputField>()->EndEdit();
    if (!hit) {
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
        return;
    }
    EventSystem::PointerDown(hit);
    // Applies the press position at once, so a slider jumps to it without waiting for a movement.
    // The delta is zero here, so no drag starts.
    PointerMove(p);
}

void WindowFrontEnd::PointerMove(Vector2 p) {
    // Set before the test for a held button, so the engine's mouse position follows a hovering
    // pointer too.
    Input::SetMousePosition({p.x, p.y, 0});
    if (!down_) return;
    const Vector2 delta{p.x - lastAt_.x, p.y - lastAt_.y};
    if (delta.x != 0 || delta.y != 0) moved_ = true;
    lastAt_ = p;
    GameObject* pressed = pressedHit_.Get();
    if (!pressed) return;
    // Searching the parents lets a press on a child object, such as a slider's handle, move the
    // slider. The value is the pointer's share of the width: with x 100 and w 200, a pointer at
    // 150 gives 0.25.
    if (auto* slider = pressed->GetComponentInParent<Slider>();
        slider && slider->IsInteractable()) {
        if (const UiRect* r = layout_.RectOf(slider->gameObject()); r && r->w > 0)
            slider->SetNormalizedValue((p.x - r->x) / r->w);
    }
    if (auto* picker = pressed->GetComponentInParent<ColorPicker>();
        picker && picker->IsInteractable()) {
        if (const UiRect* r = layout_.RectOf(picker->gameObject()); r && r->w > 0 && r->h > 0)
            picker->PickAt((p.x - r->x) / r->w, (p.y - r->y) / r->h);
    }
    // Measured from where the press began and compared as squares: 6 across and 6 up gives 72,
    // over 64, and starts a drag, while 8 straight across gives exactly 64 and does not. Once
    // begun, the drag lasts until release even if the pointer comes back.
    const float dx = p.x - downAt_.x, dy = p.y - downAt_.y;
    if (!dragging_ && dx * dx + dy * dy > kDragThreshold * kDragThreshold) {
        dragging_ = true;
        EventSystem::BeginDrag(pressed);
    }
    if (dragging_ && (delta.x != 0 || delta.y != 0)) EventSystem::Drag(pressed, delta);
}

void WindowFrontEnd::PointerUp(Vector2 p) {
    if (!down_) return;
    // Brings sliders, the drag and lastAt_ to the release point while the press still counts as
    // held.
    PointerMove(p);
    down_ = false;
    released_ = true;
    GameObject* pressed = pressedHit_.Get();
    pressedHit_ = nullptr;
    if (!pressed) return;
    // The handlers called below may destroy the pressed object, so it is fetched again through the
    // reference before each use.
    Ref<GameObject> keep = pressed;
    EventSystem::PointerUp(pressed);
    // A press that became a drag ends as a drag and never clicks.
    if (dragging_) {
        if (keep.Get()) EventSystem::EndDrag(keep.Get());
        dragging_ = false;
        return;
    }
    GameObject* under = layout_.Hit(p);
    // The release counts as a click on the same object or on another part of the same control,
    // such as pressing a button's label and letting go on its background.
    const bool same = under == keep.Get() ||
                      (under && ControlOf(under) && ControlOf(under) == ControlOf(keep.Get()));
    if (!same || !keep.Get()) return;
    // Looked up before the click, whose handler may destroy the object or switch the drop-down
    // off; the list opens only if the drop-down is still there, enabled and interactable.
    Ref<Dropdown> dropdown = keep.Get()->GetComponentInParent<Dropdown>();
    EventSystem::PointerClick(keep.Get());
    if (Dropdown* d = dropdown.Get(); d && d->isActiveAndEnabled() && d->IsInteractable())
        state_.openDropdown = d;
}

// Text goes to the end of the field, as no caret position is kept. Without a selected field it is
// dropped.
void WindowFrontEnd::TypeText(const std::string& utf8) {
    if (GameObject* field = SelectedField()) {
        auto* input = field->GetComponent<InputField>();
        if (input->IsInteractable()) input->SetText(input->text() + utf8);
    }
}

void WindowFrontEnd::Backspace() {
    if (GameObject* field = SelectedField()) {
        auto* input = field->GetComponent<InputField>();
        // Continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, the loop removes A9 and
        // the line after it removes C3; for an ASCII letter the loop does nothing. Empty text
        // stays empty.
        std::string text = input->text();
        // Drop the last whole UTF-8 character.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty()) text.pop_back();
        input->SetText(text);
    }
}

// Dropping the selection after the edit ends gives the keyboard back to the game, since Handle
// holds keys back while a field is selected.
void WindowFrontEnd::Submit() {
    if (GameObject* field = SelectedField()) {
        field->GetComponent<InputField>()->EndEdit();
        EventSystem::current()->SetSelectedGameObject(nullptr);
    }
}

void WindowFrontEnd::SetKey(int key, bool down) {
    KeyCode code = KeyCode::None;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            code = KeyCode::Escape;
            break;
        case SDLK_SPACE:
            code = KeyCode::Space;
            break;
        case SDLK_RETURN:
            code = KeyCode::Return;
            break;
        case SDLK_UP:
            code = KeyCode::UpArrow;
            break;
        case SDLK_DOWN:
            code = KeyCode::DownArrow;
            break;
        case SDLK_LEFT:
            code = KeyCode::LeftArrow;
            break;
        case SDLK_RIGHT:
            code = KeyCode::RightArrow;
            break;
        case SDLK_w:
            code = KeyCode::W;
            break;
        case SDLK_a:
            code = KeyCode::A;
            break;
        case SDLK_s:
            code = KeyCode::S;
            break;
        case SDLK_d:
            code = KeyCode::D;
            break;
        // Keys without a mapping never reach the engine.
        default:
            return;
    }
    if (down)
        Input::PressKey(code);
    else
        Input::ReleaseKey(code);
}

// Sticks and triggers as the arrow keys the driving controls read: left stick steers, the right
// trigger is the gas and the left one the brake (the A button is Space, the handbrake).
void WindowFrontEnd::ControllerAxis(int axis, int value) {
    // Axis events repeat while a stick moves, so the engine is told only when a key's held state
    // changes: -15000 presses LeftArrow, -16000 does nothing, -5000 releases it.
    auto set = [](bool& held, bool now, KeyCode key) {
        if (held == now) return;
        held = now;
        if (now)
            Input::PressKey(key);
        else
            Input::ReleaseKey(key);
    };
    // Both directions are updated from one value, so a stick thrown from left to right releases
    // LeftArrow as it presses RightArrow.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        set(stickLeft_, value < -kStickDeadZone, KeyCode::LeftArrow);
        set(stickRight_, value > kStickDeadZone, KeyCode::RightArrow);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        set(gas_, value > kTriggerDeadZone, KeyCode::UpArrow);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        set(brake_, value > kTriggerDeadZone, KeyCode::DownArrow);
    }
}

void WindowFrontEnd::Handle(const SDL_Event& e) {
    auto point = [this](int x, int y) {
        // Window coordinates may differ from drawable pixels on high-density screens.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(height_) / static_cast<float>(std::max(wh, 1));
        // SDL counts y down from the top while the layout counts up from the bottom. In a 640x360
        // window with 1280x720 pixels, (100, 50) becomes (200, 620).
        return Vector2{static_cast<float>(x) * sx,
                       static_cast<float>(height_) - static_cast<float>(y) * sy};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) PointerDown(point(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) PointerUp(point(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            PointerMove(point(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is let through for Backspace alone, so holding it keeps deleting while
            // other keys press once.
            if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
            if (e.key.keysym.sym == SDLK_BACKSPACE && SelectedField()) {
                Backspace();
                break;
            }
            if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                SelectedField()) {
                Submit();
                break;
            }
            // Escape closes an open list and goes no further, so the game does not also take it as
            // Back.
            if (e.key.keysym.sym == SDLK_ESCAPE && state_.openDropdown) {
                state_.openDropdown = nullptr;
                break;
            }
            // Keys typed into a field are not driving or Back keys.
            if (SelectedField() && e.key.keysym.sym != SDLK_ESCAPE) break;
            SetKey(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            // Releases are passed on even while a field is selected; otherwise a key held down
            // when the field was chosen would stay pressed in the engine.
            SetKey(e.key.keysym.sym, false);
            break;
        case SDL_TEXTINPUT:
            TypeText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends axis and button events only for opened controllers. It also reports those
            // already connected at start as added, so they are opened here too.
            SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            ControllerAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                SetKey(SDLK_ESCAPE, e.type == SDL_CONTROLLERBUTTONDOWN);
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                SetKey(SDLK_SPACE, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED also comes when the program or the system changes the size, not only
            // when the user drags the border.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize();
            break;
        default:
            break;
    }
}

// A quit event does not stop the loop; the rest of the queue is still handled.
bool WindowFrontEnd::HandleEvents() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        Handle(e);
    }
    return open;
}

void WindowFrontEnd::FeedTouches() {
    // Kept between calls so that the vector's memory is reused each frame.
    static thread_local std::vector<Touch> touches;
    touches.clear();
    // A released pointer is handed over for one more frame, so the engine sees the touch end.
    if (down_ || released_) {
        Touch t;
        t.position = lastAt_;
        t.phase = released_ ? TouchPhase::Ended
                  : began_  ? TouchPhase::Began
                  : moved_  ? TouchPhase::Moved
                            : TouchPhase::Stationary;
        // The movement since the touch was last handed over; a touch begins where it is.
        if (!began_) t.deltaPosition = {lastAt_.x - fedAt_.x, lastAt_.y - fedAt_.y};
        // Remembering the position handed over, not the last event's, makes the delta cover every
        // move of the frame: moves of 3 and 4 pixels between two frames arrive as 7.
        fedAt_ = lastAt_;
        touches.push_back(t);
    }
    // An empty list is still sent while the engine counts a touch from before, which clears it;
    // after that idle frames send nothing.
    if (touches.size() || Input::touchCount()) Input::SetTouches(touches);
    // These flags describe one frame only. down_ stays, so a pointer held still is Stationary in
    // the next frame.
    began_ = moved_ = released_ = false;
}

void WindowFrontEnd::Render() {
    const auto start = std::chrono::steady_clock::now();
    layout_.Build(width_, height_);
    // The pressed look belongs to the whole control, so a hit on a child is replaced by the object
    // that carries the control; without a control the hit object itself stays.
    state_.pressed = down_ ? pressedHit_.Get() : nullptr;
    if (state_.pressed) {
        if (Selectable* control = ControlOf(const_cast<GameObject*>(state_.pressed)))
            state_.pressed = control->gameObject();
    }
    if (state_.openDropdown && !state_.openDropdown->isActiveAndEnabled())
        state_.openDropdown = nullptr;
    // Shown and hidden for half a second each: at 1.2 s the product 2.4 truncates to 2, even, so
    // it shows; at 1.7 s it is 3 and hidden.
    state_.caretVisible = static_cast<int>(Time::unscaledTime() * 2.0f) % 2 == 0;
    scene_->Draw(width_, height_);
    ui_->Draw(layout_, state_, width_, height_);
    const auto submitted = std::chrono::steady_clock::now();
    // Waits for the GPU to finish, so that finishMs_ measures the drawing still outstanding after
    // the calls were submitted.
    glFinish();
    submitMs_ = Ms(submitted - start);
    finishMs_ = Ms(std::chrono::steady_clock::now() - submitted);
}

// Call it after Render and before Present: it reads the back buffer, whose content is undefined
// once swapped.
std::vector<uint8_t> WindowFrontEnd::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    std::vector<uint8_t> flipped(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t row = static_cast<size_t>(width_) * 4;
    // OpenGL returns the bottom row first, so rows are copied in reverse: with a height of 720,
    // output row 0 comes from row 719.
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height_ - 1 - y) * row, row,
                    flipped.data() + static_cast<size_t>(y) * row);
    return flipped;
}

void WindowFrontEnd::Present() {
    SDL_GL_SwapWindow(window_);
}

int WindowFrontEnd::Run() {
    const bool shot = !options_.screenshot.empty();
    Engine::SetClock(shot ? std::unique_ptr<Clock>(std::make_unique<VirtualClock>(1.0 / 60.0))
                          : std::unique_ptr<Clock>(std::make_unique<RealClock>()));
    // Counting from 1 makes `frames` the number of frames stepped and drawn before the picture is
    // saved.
    for (int frame = 1;; ++frame) {
        if (!HandleEvents()) return 0;
        // The touch must be handed over before the step so that this frame's game code sees it.
        FeedTouches();
        try {
            Engine::Step();
        } catch (const std::exception& e) {
            std::cerr << "offroad: the frame failed: " << e.what() << "\n";
            return 1;
        }
        // A quit asked for during the step ends the run before that frame is drawn, so a
        // screenshot due on it is not written and the exit code is 0.
        if (Application::IsQuitRequested()) return 0;
        audio_->Update();
        Render();
        if (shot && frame >= options_.frames) {
            if (!PngWriter::Write(options_.screenshot, width_, height_, ReadPixels())) {
                std::cerr << "offroad: cannot write the screenshot '" << options_.screenshot
                          << "'\n";
                return 1;
            }
            return 0;
        }
        Present();
    }
}

}  // namespace render
