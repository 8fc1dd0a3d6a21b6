#pragma once
// Calls into Java classes by class and method name, as a script engine's Android bridge
// offers them: static methods of a class, and methods of the object a class holds in its
// static field INSTANCE. Every call is written to the native call log (NativeCallLog.h) and
// then answered by the active JavaBridge. A call the native side cannot take is logged as an
// error and gives the empty result (false, empty text); it never throws to the caller.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/device/JavaValue.h"

namespace engine {

namespace java_detail {
inline void Append(JavaArgs& out, const std::string& s) { out.emplace_back(s); }
inline void Append(JavaArgs& out, const char* s) { out.emplace_back(std::string(s)); }
inline void Append(JavaArgs& out, int32_t i) { out.emplace_back(i); }
inline void Append(JavaArgs& out, float f) { out.emplace_back(f); }
// Several texts: each becomes an argument of its own.
inline void Append(JavaArgs& out, const std::vector<std::string>& texts) {
    for (const auto& s : texts) out.emplace_back(s);
}
template <class... A>
JavaArgs Pack(A&&... a) {
    JavaArgs args;
    (Append(args, std::forward<A>(a)), ...);
    return args;
}

template <class R>
constexpr JavaReturn ReturnOf() {
    if constexpr (std::is_void_v<R>) return JavaReturn::Void;
    else if constexpr (std::is_same_v<R, bool>) return JavaReturn::Bool;
    else {
        static_assert(std::is_same_v<R, std::string>, "Java calls return nothing, bool or text");
        return JavaReturn::String;
    }
}

// Runs the call through the log and the active bridge; empty result on failure.
JavaResult Dispatch(JavaCall call, JavaReturn ret);

template <class R>
R Unpack(const JavaResult& r) {
    if constexpr (std::is_void_v<R>) {
        (void)r;
        return;
    } else {
        if (auto* v = std::get_if<R>(&r)) return *v;
        return R{};
    }
}
}  // namespace java_detail

class JavaObject {
public:
    JavaObject() = default;
    // False for the empty object (its class has no INSTANCE, or it was never fetched).
    bool valid() const { return !className_.empty(); }
    const std::string& className() const { return className_; }

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        return Run<R>(JavaCall{className_, method, true, java_detail::Pack(std::forward<A>(args)...)});
    }
private:
    friend class JavaClass;
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    template <class R>
    R Run(JavaCall call) const;
    std::string className_;
};

class JavaClass {
public:
    // Looks the class up; an unknown class is logged and the object stays invalid.
    explicit JavaClass(std::string className);
    bool valid() const { return valid_; }
    const std::string& className() const { return className_; }

    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        auto call = JavaCall{className_, method, false, java_detail::Pack(std::forward<A>(args)...)};
        return java_detail::Unpack<R>(java_detail::Dispatch(std::move(call), java_detail::ReturnOf<R>()));
    }
    // The object in the class's static field INSTANCE; invalid (and logged) when there is none.
    JavaObject GetStaticInstance() const;

private:
    std::string className_;
    bool valid_ = false;
};

template <class R>
R JavaObject::Run(JavaCall call) const {
    return java_detail::Unpack<R>(java_detail::Dispatch(std::move(call), java_detail::ReturnOf<R>()));
}

}  // namespace engine
