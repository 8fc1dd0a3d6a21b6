/*
 * Reports one pulse twice: to the engine log, then to the events file.
 */
#include "engine/device/Haptics.h"

#include "engine/core/Log.h"
#include "engine/device/NativeCallLog.h"

namespace engine {

void Haptics::HeavyImpact() {
    Log::Info("Haptics: heavy impact");
    NativeCallLog::RecordDeviceCall(HEAVY_IMPACT);
}

}  // namespace engine
