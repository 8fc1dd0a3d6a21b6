#pragma once
// The phone's vibration motor, as the game uses it: one heavy-impact pulse (an explosion, a
// shot). A device build sends the pulse to the platform's haptics; this build has no motor, so
// each pulse is recorded instead, where a developer and a test can see it:
//   - the engine log's information line "Haptics: heavy impact";
//   - a line {"frame": N, "device": "Haptics.HeavyImpact"} in the run's events file (--events,
//     docs/analytics-files.md), between the analytics events of the same frame.
// The pulse is not a call into the Java bridge, so the native-call log (--native-log) has no
// line for it.
namespace engine {

struct Haptics {
    static constexpr const char* HEAVY_IMPACT = "Haptics.HeavyImpact";

    static void HeavyImpact();
};

}  // namespace engine
