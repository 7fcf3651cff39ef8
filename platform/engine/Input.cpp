/*
 * Holds one process-wide input state that the injection calls write and the queries read. A press
 * puts a key in held and down; a release takes it out of held and puts it in up, at once or, for a
 * press still in down, at EndFrame. The frame loop has to call EndFrame after a frame's reads,
 * since that is what ends down, up and the one-frame touch phases.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <set>

namespace engine {

namespace {
struct InputState {
    std::set<KeyCode> held, down, up, releaseAtEnd;
    std::vector<Touch> touches;
    Vector3 acceleration{0, 0, -1};
    Vector3 mouse;
};
InputState& S() {
    static InputState s;
    return s;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return S().held.count(key) > 0 || S().down.count(key) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
    return S().down.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return S().up.count(key) > 0;
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
Vector3 Input::acceleration() {
    return S().acceleration;
}
Vector3 Input::mousePosition() {
    return S().mouse;
}

void Input::PressKey(KeyCode key) {
    if (!S().held.count(key)) S().down.insert(key);
    S().held.insert(key);
    // Press, release, press within one frame leaves the key held, with no up reported.
    S().releaseAtEnd.erase(key);
}

void Input::ReleaseKey(KeyCode key) {
    // Released before the frame saw it: it still reads down for one frame.
    if (S().down.count(key)) {
        S().releaseAtEnd.insert(key);
        return;
    }
    // A key that was not held gives no up.
    if (S().held.erase(key)) S().up.insert(key);
}

void Input::SetTouches(std::vector<Touch> touches) {
    S().touches = std::move(touches);
}
void Input::SetAcceleration(Vector3 a) {
    S().acceleration = a;
}
void Input::SetMousePosition(Vector3 p) {
    S().mouse = p;
}

void Input::UseKeyDown(KeyCode key) {
    S().down.erase(key);
}

void Input::EndFrame() {
    InputState& s = S();
    s.down.clear();
    s.up.clear();
    // Runs after up is cleared, so a key tapped within frame 1 reads down in frame 1 and up in
    // frame 2.
    for (KeyCode k : s.releaseAtEnd) {
        s.held.erase(k);
        s.up.insert(k);
    }
    s.releaseAtEnd.clear();
    // Began and ended phases last one frame.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
}

void Input::Reset() {
    S() = InputState{};
}

}  // namespace engine
