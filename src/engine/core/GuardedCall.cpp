#include "engine/core/GuardedCall.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string MessageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The registered type name ("NpcPerson"), else the C++ class name without its namespaces.
std::string TypeOf(const Component& c) {
    if (!c.typeName().empty()) return c.typeName();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : typeid(c).name();
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}
}  // namespace

void ReportCallbackException(const Component& target, const char* callback, std::exception_ptr e) noexcept {
    try {
        // The message stays the exception's own text (what log hooks and crash reports key on);
        // the trace says where it came from.
        std::string where = "at " + TypeOf(target) + "." + callback + "() on '" + target.name() + "'";
        Log::Write(LogType::Exception, MessageOf(e), where);
    } catch (...) {
        // Out of memory while reporting: the callback's failure is lost, the frame goes on.
    }
}

}  // namespace engine
