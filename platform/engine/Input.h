#pragma once
// Input as injected state: whoever drives the frames (the console front end, a test, a real
// device layer) sets it before a frame; one-frame states (key down, touch began) last one frame.

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,
    Space,
    Return,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    LeftControl
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector3 acceleration();
    static Vector3 mousePosition();

    // Injection. A key pressed and released before the next frame still reads down for it.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void SetTouches(std::vector<Touch> touches);
    static void SetAcceleration(Vector3 a);
    static void SetMousePosition(Vector3 p);
    // Takes this frame's press of the key for whoever handled it: GetKeyDown reads false for the
    // rest of the frame (GetKey still reads it held).
    static void UseKeyDown(KeyCode key);

    // Called by the frame loop.
    static void EndFrame();
    static void Reset();
};

}  // namespace engine
