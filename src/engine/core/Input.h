#pragma once
// Input state that the player or a test sets; the game reads it like device input. Each engine
// has its own (every key up when it starts); reading or setting it needs a running engine.
#include <string>

#include "engine/math/Vector.h"

namespace engine {

enum class KeyCode {
    None, Escape, Space, Return, Backspace, Tab, LeftShift, LeftControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Mouse0, Mouse1, Mouse2,
    Count
};

struct Input {
    static bool GetKey(KeyCode key);
    // True in the frame the key went down / up.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static Vector3 mousePosition();
    static int touchCount();

    // Set by the player or a test; the change counts for the current frame.
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vector3 p);
    static void SetTouchCount(int n);
    static void Reset();
};

}  // namespace engine
