#pragma once

namespace engine {

// The game clock as the frame loop advanced it. Scaled time stops when timeScale is 0.
struct Time {
    static float deltaTime();
    static float time();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float timeScale();
    static void set_timeScale(float scale);
    static int frameCount();
    // Real seconds since start-up; in fixed-step runs it follows the fixed clock so runs repeat.
    static float realtimeSinceStartup();
    static double timeAsDouble();
    // The fixed step of the physics (game seconds), the game time the steps have reached, and
    // the most game time one frame's steps catch up on.
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float seconds);
    static float fixedTime();
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float seconds);
};

}  // namespace engine
