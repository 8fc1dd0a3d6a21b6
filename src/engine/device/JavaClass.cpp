/*
 * Turns exceptions from the bridge into logged errors and empty results. A call goes to the native
 * log first, then to the active bridge, and its event line is written only once the bridge has
 * accepted it.
 */
#include "engine/device/JavaClass.h"

#include "engine/core/Log.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/NativeCallLog.h"

namespace engine {

namespace java_detail {

JavaResult Dispatch(JavaCall call, JavaReturn ret) {
    // An empty object stops here, before the native log, so a call on a failed GetStaticInstance
    // leaves no line there.
    if (call.className.empty()) {
        Log::Error("JavaBridge => " + call.method + " called on an empty Java object");
        return {};
    }
    NativeCallLog::RecordCall(call);
    try {
        JavaResult result = JavaBridge::Active()->Invoke(call, ret);
        NativeCallLog::RecordEventIfAny(call);
        return result;
    } catch (const std::exception& e) {
        // A device bridge reports these as Java exceptions in the log; the caller goes on.
        Log::Error(std::string("JavaBridge => ") + e.what());
        return {};
    }
}

}  // namespace java_detail

JavaClass::JavaClass(std::string className) : className_(std::move(className)) {
    try {
        JavaBridge::Active()->CheckClass(className_, false);
        // Reached only when CheckClass did not throw; CallStatic does not test this flag.
        valid_ = true;
    } catch (const std::exception& e) {
        Log::Error(std::string("JavaBridge => ") + e.what());
    }
}

JavaObject JavaClass::GetStaticInstance() const {
    try {
        JavaBridge::Active()->CheckClass(className_, true);
        return JavaObject(className_);
    } catch (const std::exception& e) {
        Log::Error(std::string("JavaBridge => ") + e.what());
        return {};
    }
}

}  // namespace engine
