#pragma once
// The native side of the Java bridge. JavaClass and JavaObject (JavaClass.h) are the game's
// way in; whatever is installed here answers them. In this build that is the simulated
// native SDK (SimulatedNativeSdk.h); a device build installs its JNI bridge instead and
// nothing above this file changes.
#include <memory>

#include "engine/device/JavaValue.h"

namespace engine {

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // Throws JavaException when the class does not exist, or when `instanceField` is asked for
    // and the class has no static field INSTANCE.
    virtual void CheckClass(const std::string& className, bool instanceField) = 0;
    // Runs one call. Throws JavaException when no method of that name takes these argument
    // types and gives `expected` back.
    virtual JavaResult Invoke(const JavaCall& call, JavaReturn expected) = 0;

    // The bridge in use: the one installed, or the process-wide simulated SDK.
    static std::shared_ptr<JavaBridge> Active();
    // Installs a bridge; null goes back to the simulated SDK. Thread-safe.
    static void Install(std::shared_ptr<JavaBridge> bridge);
};

}  // namespace engine
