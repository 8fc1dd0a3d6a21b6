#pragma once
// Visitors over a record's one declaration of its fields (template <class V> void Fields(V& v),
// one v("key", member) per field in reading order): reading them from a JSON object with the
// tolerant accessors, and writing the record's text form.
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

#include "config/JObjectExtentions.h"

namespace FPS::Scripts::Configs {

// Numbers fall back to 0, text to nothing (the empty text); enumerations read as integers.
struct FieldReader {
    const JObject& model;
    void operator()(const char* key, int32_t& field) const { field = JObjectExtentions::GetInt32(model, key, 0); }
    void operator()(const char* key, int64_t& field) const { field = JObjectExtentions::GetLong(model, key, 0); }
    void operator()(const char* key, float& field) const { field = JObjectExtentions::GetFloat(model, key, 0.0f); }
    void operator()(const char* key, bool& field) const { field = JObjectExtentions::GetBool(model, key, false); }
    void operator()(const char* key, std::string& field) const {
        field = JObjectExtentions::GetString(model, key).value_or("");
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    void operator()(const char* key, E& field) const {
        field = static_cast<E>(JObjectExtentions::GetInt32(model, key, 0));
    }
};

// Reads every declared field of a record.
template <class R>
void ReadFields(R& record, const JObject& model) {
    FieldReader read{model};
    record.Fields(read);
}

// "key = value" pairs joined by ", "; floats in their shortest form, enumerations by name when
// they have one.
struct FieldText {
    std::string text;

    template <class T>
    void operator()(const char* key, const T& field) {
        if (!text.empty()) text += ", ";
        text += key;
        text += " = ";
        text += Show(field);
    }

private:
    static std::string Show(const std::string& v) { return v; }
    static std::string Show(bool v) { return v ? "True" : "False"; }
    static std::string Show(float v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }
    template <class T>
    static std::string Show(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { NameOf(v); }) {
                if (auto name = NameOf(v)) return *name;
            }
            return std::to_string(static_cast<std::underlying_type_t<T>>(v));
        } else {
            return std::to_string(v);
        }
    }
};

}  // namespace FPS::Scripts::Configs
