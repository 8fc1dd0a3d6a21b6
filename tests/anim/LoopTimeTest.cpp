// A looping playhead's place in its loop is exactly fmod's remainder, for the lengths of the
// game's clips and for times from the first loop to days of play, on loop boundaries and just
// either side of them.
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/anim/LoopTime.h"

using engine::LoopTime;

namespace {

double Reference(double time, double length) {
    double r = std::fmod(time, length);
    return r < 0 ? r + length : r;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LoopTime, IsExactlyTheRemainderOfTheWholeLoops) {
    const double lengths[] = {1.0, 0.7059, 0.6, 0.5, 1.0 / 3, 2.4166666666666665, 1e-3, 37.25};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (double length : lengths) {
        for (int i = 0; i < 4000; ++i) {
            // Times spread from a frame to about three days, each scale equally often.
            const double time = std::exp(fraction(random) * std::log(3e5 / 0.016)) * 0.016;
            ASSERT_TRUE(SameBits(LoopTime(time, length), Reference(time, length))) << time << " in " << length;
        }
        for (double loops : {0.0, 1.0, 2.0, 3.0, 10.0, 1000.0, 123457.0}) {
            const double edge = loops * length;
            for (double time : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)})
                ASSERT_TRUE(SameBits(LoopTime(time, length), Reference(time, length))) << time << " in " << length;
        }
        for (double time : {-0.25, -length, -3.5 * length, 1e17, 0.0, -0.0})
            ASSERT_TRUE(SameBits(LoopTime(time, length), Reference(time, length))) << time << " in " << length;
    }
}

}  // namespace
