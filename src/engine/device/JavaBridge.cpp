/*
 * Holds the process-wide bridge slot under a mutex; callers get a shared copy, so a bridge
 * replaced during a call lives until that call ends.
 */
#include "engine/device/JavaBridge.h"

#include <mutex>

#include "engine/device/SimulatedNativeSdk.h"

namespace engine {

namespace {
std::mutex bridgeMutex;
std::shared_ptr<JavaBridge> installed;
}  // namespace

std::shared_ptr<JavaBridge> JavaBridge::Active() {
    std::lock_guard lock(bridgeMutex);
    if (installed) return installed;
    return SimulatedNativeSdk::Default();
}

void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
    std::lock_guard lock(bridgeMutex);
    installed = std::move(bridge);
}

}  // namespace engine
