#pragma once
// Measures the frame rate on its object: the average over the last `sampleFrames` frames
// (60 unless set; at most kMaxSampleFrames) of real frame time, so slow motion does not read as
// a slow frame rate. Scene controllers read it to lower the resolution and to report it.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class FrameRateMonitor : public Behaviour {
public:
    static constexpr int kDefaultSampleFrames = 60;
    static constexpr int kMaxSampleFrames = 600;

    // Window length in frames; values outside 1..kMaxSampleFrames are clamped when used.
    int sampleFrames = kDefaultSampleFrames;

    // Frames per second averaged over the window, rounded, within 0..65535; 0 before the first
    // measured frame.
    uint16_t averageFps() const;
    // Frames measured so far in the window (up to the window length).
    int sampleCount() const;
    // Forgets every measurement (after a scene change, a pause).
    void ResetSamples();
    // Adds one frame of `seconds`; Update does this with the real frame time.
    void AddFrame(float seconds);

    void Update() override;
    void OnApplicationPause(bool paused) override;

    template <class V>
    void Fields(V& v) {
        v("sampleFrames", sampleFrames);
    }

private:
    int Window() const;

    std::array<float, kMaxSampleFrames> samples_{};
    int next_ = 0;   // where the next sample goes
    int count_ = 0;  // samples held, newest before next_
};

}  // namespace engine
