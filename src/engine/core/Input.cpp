/*
 * Holds key, mouse and touch state inside the running engine. SetKey stamps a change with the
 * number of the frame it belongs to, and the down and up queries compare that stamp with the
 * current frame, so nothing has to be cleared between frames.
 */
#include "engine/core/Input.h"

#include <array>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct KeyState {
    bool down = false;
    // With 0 here, an untouched key would read as just released in frame 0.
    int changedFrame = -1;
};
// The running engine's input: a new engine starts with every key up.
struct InputState {
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys{};
    Vector3 mouse;
    int touches = 0;
};
InputState& Current() { return Engine::Current().Get<InputState>(); }

int Frame() { return Engine::Current().frameCount; }
const KeyState& State(KeyCode k) { return Current().keys[static_cast<size_t>(k)]; }
KeyCode MouseKey(int button) {
    switch (button) {
        case 0: return KeyCode::Mouse0;
        case 1: return KeyCode::Mouse1;
        case 2: return KeyCode::Mouse2;
        // SetKey ignores None, so an unknown button reads as up.
        default: return KeyCode::None;
    }
}
}  // namespace

bool Input::GetKey(KeyCode key) { return State(key).down; }
// A key pressed while frameCount is 41 is stamped 42, so this holds in frame 42 and no longer in
// 43.
bool Input::GetKeyDown(KeyCode key) { return State(key).down && State(key).changedFrame == Frame(); }
bool Input::GetKeyUp(KeyCode key) { return !State(key).down && State(key).changedFrame == Frame(); }
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
Vector3 Input::mousePosition() { return Current().mouse; }
int Input::touchCount() { return Current().touches; }

void Input::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    auto& s = Current().keys[static_cast<size_t>(key)];
    // Repeating the same state keeps the old stamp, so a held key sent again isn't a new press.
    if (s.down == down) return;
    s.down = down;
    // Input arrives between frames: the change shows in the next frame the engine runs.
    s.changedFrame = Frame() + 1;
}
void Input::SetMousePosition(Vector3 p) { Current().mouse = p; }
void Input::SetTouchCount(int n) { Current().touches = n; }
void Input::Reset() { Current() = InputState{}; }

}  // namespace engine
