/*
 * Keeps recent frame times in a fixed ring and turns the newest of them into a rounded rate. The
 * ring holds up to kMaxSampleFrames whatever the window is, so raising sampleFrames takes effect
 * at once from frames already stored.
 */
#include "engine/tween/FrameRateMonitor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

int FrameRateMonitor::Window() const { return std::clamp(sampleFrames, 1, kMaxSampleFrames); }

void FrameRateMonitor::AddFrame(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;  // a frozen or broken clock says nothing
    samples_[static_cast<size_t>(next_)] = seconds;
    next_ = (next_ + 1) % kMaxSampleFrames;
    count_ = std::min(count_ + 1, kMaxSampleFrames);
}

int FrameRateMonitor::sampleCount() const { return std::min(count_, Window()); }

uint16_t FrameRateMonitor::averageFps() const {
    int n = sampleCount();
    if (n == 0) return 0;
    double sum = 0;
    // Adding kMaxSampleFrames keeps the index from going negative: with next_ 0 and k 1 it reads
    // slot 599.
    for (int k = 1; k <= n; ++k) sum += samples_[static_cast<size_t>((next_ - k + kMaxSampleFrames) % kMaxSampleFrames)];
    // Frames over total time, not a mean of rates: 0.01 s and 0.03 s give 50, not 67.
    double fps = std::round(n / sum);
    return static_cast<uint16_t>(std::clamp(fps, 0.0, 65535.0));
}

void FrameRateMonitor::ResetSamples() {
    next_ = 0;
    count_ = 0;
}

void FrameRateMonitor::Update() { AddFrame(Time::unscaledDeltaTime()); }

// The frame after a pause measures the pause, not the game's frame rate.
void FrameRateMonitor::OnApplicationPause(bool paused) {
    if (paused) ResetSamples();
}

}  // namespace engine
