#pragma once
// Tolerant readers of one parsed JSON object of a configuration document (records use them in
// their Parse, and so does the level model). The key is matched exactly. An absent key never
// fails: it gives the fallback. Every value is read through its text: a string as it is, a
// number as its shortest decimal form (7, 7.5, 1e+30), true and false as "True" and "False",
// an object or array as compact JSON; null has no text. Only GetInt32, GetFloat, GetBool and
// GetT fail, with a ConfigError naming the key and the value.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/ConfigError.h"

namespace FPS::Scripts::Configs {

// A parsed JSON value of a configuration document; objects keep their members' order.
using JObject = nlohmann::ordered_json;

struct JObjectExtentions {
    // The value as text; nothing for null; the fallback when the key is absent.
    static std::optional<std::string> GetString(const JObject& model, const std::string& key,
                                                std::optional<std::string> fallback = std::nullopt);
    // Absent key, null or empty text: the fallback. Otherwise the text as a decimal 32-bit
    // integer (surrounding blanks and a sign allowed); anything else (1.5, "7a") fails.
    static int32_t GetInt32(const JObject& model, const std::string& key, int32_t fallback = 0);
    // As GetInt32, as a 32-bit float with "." as decimal point.
    static float GetFloat(const JObject& model, const std::string& key, float fallback = 0.0f);
    // As GetInt32: "true" or "false" in any letter case.
    static bool GetBool(const JObject& model, const std::string& key, bool fallback = false);
    // As GetInt32 for a 64-bit integer, but a text that does not parse gives defaultNum.
    static int64_t GetLong(const JObject& model, const std::string& key, int64_t defaultNum = 0);
    // The value converted to T through nlohmann's from_json (records convert through their
    // Parse, so a nested array of objects reads as a std::vector of records); nothing for null,
    // the fallback when the key is absent. A value of another shape fails.
    template <class T>
    static std::optional<T> GetT(const JObject& model, const std::string& key, std::optional<T> fallback = std::nullopt) {
        auto it = Find(model, key);
        if (!it) return fallback;
        if (it->is_null()) return std::nullopt;
        try {
            return it->template get<T>();
        } catch (const std::exception& e) {
            throw ConfigError(key, Shown(*it), std::string("is not of the expected shape: ") + e.what());
        }
    }

    // The member `key` of an object, or null when absent (or when `model` is not an object).
    static const JObject* Find(const JObject& model, const std::string& key);
    // The text of a value by the rules above; nothing for null.
    static std::optional<std::string> TextOf(const JObject& value);
    // A value as an error message shows it: compact JSON, cut after 80 characters.
    static std::string Shown(const JObject& value);
};

}  // namespace FPS::Scripts::Configs
