#pragma once
// The desktop front end: an SDL window with an OpenGL 3.3 core context that shows the scenes and
// the pages, takes the mouse, touch, keyboard and game controllers as the engine's input, and
// plays the audio sources. Frames run at the display's rate on the real clock; a screenshot run
// uses fixed 1/60 s frames so its picture is reproducible.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/UiRenderer.h"

struct SDL_Window;
union SDL_Event;

namespace render {

class SceneRenderer;
class AudioOutput;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;     // for tests and benchmarks
    std::string screenshot;  // a PNG of frame `frames`, then the run ends
    int frames = 1;
};

class WindowFrontEnd {
public:
    // An X11 or Wayland display to open a window on.
    static bool DisplayAvailable();
    // "1280x720"; false for anything else or a side below 1 or above 16384.
    static bool ParseSize(const std::string& text, int& width, int& height);

    explicit WindowFrontEnd(WindowOptions options);
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;
    ~WindowFrontEnd();

    // False with a reason when SDL, the window, the GL context or the font cannot be had.
    bool Open(std::string& error);
    // Frames until the window closes, the game quits or the screenshot is saved; the exit code
    // (1 when a frame fails or the screenshot cannot be written).
    int Run();

    // The pieces of one frame, for tests and benchmarks.
    // Handles the window's pending events; false once it was asked to close.
    bool HandleEvents();
    // Hands the pointer to the engine as a touch; before Engine::Step.
    void FeedTouches();
    void Render();
    // RGBA, rows from the top, of what Render drew.
    std::vector<uint8_t> ReadPixels() const;
    void Present();

    // Pointer input in screen points (pixels from the lower-left corner).
    void PointerDown(engine::Vector2 p);
    void PointerMove(engine::Vector2 p);
    void PointerUp(engine::Vector2 p);
    void TypeText(const std::string& utf8);
    void Backspace();
    void Submit();

    int width() const { return width_; }
    int height() const { return height_; }
    const UiLayout& layout() const { return layout_; }
    const UiState& uiState() const { return state_; }
    // Milliseconds the last Render spent submitting draws and waiting for them (glFinish).
    double submitMs() const { return submitMs_; }
    double finishMs() const { return finishMs_; }
    // The scene's renderer (its draw calls and triangles of the last frame); open windows only.
    const SceneRenderer& sceneRenderer() const { return *scene_; }

private:
    void Handle(const SDL_Event& e);
    void Resize();
    void SetKey(int key, bool down);
    void ControllerAxis(int axis, int value);
    engine::GameObject* SelectedField() const;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<AudioOutput> audio_;
    UiLayout layout_;
    UiState state_;
    int width_ = 0, height_ = 0;
    bool started_ = false;
    double submitMs_ = 0, finishMs_ = 0;

    engine::Ref<engine::GameObject> pressedHit_;
    engine::Vector2 downAt_, lastAt_, fedAt_;
    bool down_ = false, dragging_ = false, moved_ = false, released_ = false, began_ = false;
    bool stickLeft_ = false, stickRight_ = false, gas_ = false, brake_ = false;
};

}  // namespace render
