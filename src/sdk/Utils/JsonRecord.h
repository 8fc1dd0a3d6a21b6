#pragma once
// JSON for the SDK's plain records, from one declaration of their fields:
//
//   struct Msg {
//       int32_t code = 0;
//       std::string text;
//       template <class V> void Fields(V& v) { v("code", code); v("text", text); }
//   };
//   ZAV_JSON_RECORD(Msg)
//
// Written: one member per field, in field order, named as the field; enumerations as numbers,
// an absent optional as null. Read: a missing or null member keeps the field's default (an
// optional becomes absent); a member of the wrong type is an error.
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace ZavSDK::Scripts::Utils {

template <class J>
struct JsonFieldWriter {
    J& j;
    template <class T>
    void operator()(const char* name, const T& value) {
        if constexpr (std::is_enum_v<T>) {
            j[name] = static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (requires { value.has_value(); value.value(); }) {
            if (value) j[name] = *value;
            else j[name] = nullptr;
        } else {
            j[name] = value;
        }
    }
};

template <class T, class J>
T CheckedInteger(const J& value, const char* name) {
    bool fits = false;
    if (value.is_number_unsigned()) {
        fits = value.template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    } else if (value.is_number_integer()) {
        auto v = value.template get<int64_t>();
        fits = v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
    }
    if (!fits)
        throw nlohmann::json::type_error::create(
            302, std::string("member ") + name + " must be a whole number in range, but is " + value.dump(), &value);
    return value.template get<T>();
}

template <class J>
struct JsonFieldReader {
    const J& j;
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = j.find(name);
        bool missing = it == j.end() || it->is_null();
        if constexpr (std::is_enum_v<T>) {
            if (!missing) field = static_cast<T>(CheckedInteger<std::underlying_type_t<T>>(*it, name));
        } else if constexpr (requires { field.has_value(); field.reset(); }) {
            if (missing) field.reset();
            else field = it->template get<typename T::value_type>();
        } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // The library would cast 3.5 or 1e40 into the field (an out-of-range float cast is
            // undefined); a whole number that fits is the only acceptable integer.
            if (!missing) field = CheckedInteger<T>(*it, name);
        } else {
            if (!missing) field = it->template get<T>();
        }
    }
};

template <class J, class T>
void WriteRecord(J& j, const T& record) {
    j = J::object();
    JsonFieldWriter<J> w{j};
    const_cast<T&>(record).Fields(w);
}

template <class J, class T>
void ReadRecord(const J& j, T& record) {
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
    JsonFieldReader<J> r{j};
    record.Fields(r);
}

}  // namespace ZavSDK::Scripts::Utils

// Declares nlohmann's converters for a record type; use in the record's own namespace.
#define ZAV_JSON_RECORD(Type)                                                               \
    template <class BasicJson>                                                              \
    void to_json(BasicJson& j, const Type& record) {                                        \
        ::ZavSDK::Scripts::Utils::WriteRecord(j, record);                                   \
    }                                                                                       \
    template <class BasicJson>                                                              \
    void from_json(const BasicJson& j, Type& record) {                                      \
        ::ZavSDK::Scripts::Utils::ReadRecord(j, record);                                    \
    }
