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
};

}  // namespace engine
