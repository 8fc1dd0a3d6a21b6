#pragma once
// Where a looping playhead stands within its loop: the time since the state began (which keeps
// rising, loop after loop) taken modulo the loop's length, in [0, length).
#include <cmath>
#include <cstdint>

namespace engine {

// Exactly std::fmod(time, length) for a time of 0 or more (plus `length` for a time below 0), for
// a length above 0. fmod's exact remainder takes a loop of integer steps; every animator asks
// for it every frame, so the common case takes the whole loops off in one fused multiply-add:
// with q = floor(time / length), which is the count of whole loops or one more (never fewer),
// time - q * length is exact in one rounding, and one more loop added back is exact too (the
// remainder is then close to `length`).
inline double LoopTime(double time, double length) {
    if (time >= 0 && time < length) return time;
    if (time >= 0 && time / length < 4503599627370496.0) {  // below 2^52 loops
        // floor of a positive number below 2^52: its integer part, without a call.
        const double q = static_cast<double>(static_cast<int64_t>(time / length));
        const double r = std::fma(-q, length, time);
        return r < 0 ? r + length : r;
    }
    const double r = std::fmod(time, length);
    return r < 0 ? r + length : r;
}

}  // namespace engine
