/*
 * Keeps one process-wide table of key states, written by the setters and polled by the getters.
 * Each key stores its state and the frame of its last change, so the down and up queries need no
 * clearing per frame.
 */
#include "engine/core/Input.h"

#include <array>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct KeyState {
    bool down = false;
    // Matches no frame count from 0 up, so an untouched key never reads as just released.
    int changedFrame = -1;
};
std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys;
Vector3 mouse;
int touches = 0;

int Frame() { return Engine::HasCurrent() ? Engine::Current().frameCount : 0; }
const KeyState& State(KeyCode k) { return keys[static_cast<size_t>(k)]; }
KeyCode MouseKey(int button) {
    switch (button) {
        case 0: return KeyCode::Mouse0;
        case 1: return KeyCode::Mouse1;
        case 2: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}
}  // namespace

void ResetInputState() {
    keys = {};
    mouse = {};
    touches = 0;
}

bool Input::GetKey(KeyCode key) { return State(key).down; }
bool Input::GetKeyDown(KeyCode key) { return State(key).down && State(key).changedFrame == Frame(); }
bool Input::GetKeyUp(KeyCode key) { return !State(key).down && State(key).changedFrame == Frame(); }
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
Vector3 Input::mousePosition() { return mouse; }
int Input::touchCount() { return touches; }

void Input::SetKey(KeyCode key, bool down) {
    // None stays up for good, which makes unknown mouse buttons read as not pressed; Count would
    // index past the array.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    auto& s = keys[static_cast<size_t>(key)];
    // Repeating the same state keeps the old stamp, so a held key does not count as pressed again.
    if (s.down == down) return;
    s.down = down;
    // Input arrives between frames: the change shows in the next frame the engine runs.
    s.changedFrame = Frame() + 1;
}
void Input::SetMousePosition(Vector3 p) { mouse = p; }
void Input::SetTouchCount(int n) { touches = n; }
void Input::Reset() { ResetInputState(); }

}  // namespace engine
