#pragma once
// Reading a JSON number into a C++ number without the library's unchecked casts: get<int>() of
// 1e10 or get<float>() of 1e300 is undefined behaviour, get<int64_t>() of 2^64-1 gives -1. Every
// reader of outside JSON goes through NumberAs, which says "does not fit" instead.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace engine {

// The number as T when it fits T exactly, else nothing (also for a value that is no number).
//   integers      a JSON integer within T's range; with `wholeFloats`, also a float with a whole
//                 value within range (3.0, 1e2)
//   float, double any finite number within T's range (integers too)
template <class T, class J>
std::optional<T> NumberAs(const J& j, bool wholeFloats = true) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "NumberAs reads numbers");
    if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return std::nullopt;
        double v = j.template get<double>();  // integers convert exactly enough; never undefined
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(v);
    } else {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            auto v = j.template get<uint64_t>();
            if (v > static_cast<uint64_t>(Limits::max())) return std::nullopt;
            return static_cast<T>(v);
        }
        if (j.is_number_integer()) {
            auto v = j.template get<int64_t>();
            if (v < 0 ? (!Limits::is_signed || v < static_cast<int64_t>(Limits::min()))
                      : static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max()))
                return std::nullopt;
            return static_cast<T>(v);
        }
        if (wholeFloats && j.is_number_float()) {
            double v = j.template get<double>();
            // The bounds are powers of two (exact as doubles): [min, max + 1).
            double lo = static_cast<double>(Limits::min()), hi = std::ldexp(1.0, Limits::digits);
            if (!std::isfinite(v) || v != std::trunc(v) || v < lo || v >= hi) return std::nullopt;
            return static_cast<T>(v);
        }
        return std::nullopt;
    }
}

}  // namespace engine
