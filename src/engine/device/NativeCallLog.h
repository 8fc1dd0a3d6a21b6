#pragma once
// The two JSON-lines files through which a game team checks, without a phone, what reaches
// the native side (formats in docs/analytics-files.md):
//   --native-log FILE  one line per call into Java: {"frame","class","method","args"}
//   --events FILE      one line per analytics event the native LogEvent received:
//                      {"frame","name","params"} or {"frame","name","params_text"}, and one
//                      per device effect that is not a Java call (a haptic pulse):
//                      {"frame","device"}
// The files are named by the engine's options "native-log" and "events"; an empty or
// missing option writes nothing. A file is opened when its first line is due (truncating
// what an earlier run left) and flushed after every line. Safe to call from any thread.
#include <string>

#include "engine/device/JavaValue.h"

namespace engine {

class NativeCallLog {
public:
    // The Java class and method whose calls are analytics events.
    static constexpr const char* EVENT_CLASS = "com.zav.zav_library.event.EventHelper";
    static constexpr const char* EVENT_METHOD = "LogEvent";

    // Writes the call's line to the native log.
    static void RecordCall(const JavaCall& call);
    // Writes the event's line when the call is the native LogEvent (name, parameter text).
    static void RecordEventIfAny(const JavaCall& call);
    // Writes a device effect's line to the events file ("Haptics.HeavyImpact").
    static void RecordDeviceCall(const std::string& call);

    // The line texts, without the newline (used by the writers and by tests).
    static std::string CallLine(int frame, const JavaCall& call);
    static std::string EventLine(int frame, const std::string& name, const std::string& paramsText);
    static std::string DeviceLine(int frame, const std::string& call);

    // Closes both files (the next line opens them again, afresh).
    static void Close();
};

}  // namespace engine
