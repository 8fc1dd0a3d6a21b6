#pragma once
// The SDK layer's JSON reader and writer, used for everything exchanged with the native side.
// A converter (IJsonConvert) turns text into a JSON tree and back; JsonUtil puts typed records
// on top (JsonRecord.h) and turns every failure into a log line and an empty result, unless the
// caller asks for the error.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::Utils {

using OrderedJson = nlohmann::ordered_json;

class IJsonConvert {
public:
    virtual ~IJsonConvert() = default;
    // Text to a JSON tree; throws on text that is not one whole JSON value.
    virtual OrderedJson ToObject(const std::string& text) const = 0;
    // A JSON tree to compact text; throws when it cannot be written (text that is not UTF-8).
    virtual std::string ToString(const OrderedJson& value) const = 0;
};

// Backed by the JSON library with its default settings: members keep their order.
class LibraryJsonUtil final : public IJsonConvert {
public:
    static const LibraryJsonUtil INSTANCE;
    OrderedJson ToObject(const std::string& text) const override;
    std::string ToString(const OrderedJson& value) const override;
};

// Backed by the engine's own JSON form (engine::Json, as content files use it): objects come
// back with their members sorted by name.
class EngineJsonUtil final : public IJsonConvert {
public:
    static const EngineJsonUtil INSTANCE;
    OrderedJson ToObject(const std::string& text) const override;
    std::string ToString(const OrderedJson& value) const override;
};

class JsonUtil {
public:
    // The converter in use.
    static inline const IJsonConvert* JSON_CONVERT = &LibraryJsonUtil::INSTANCE;

    // Absent or empty content gives no value. A failure is logged ("JsonUtil ToObject Fail,
    // error:{0}, content:[{1}]") and gives no value, or is thrown on when `throwable`.
    template <class T>
    static std::optional<T> ToObject(const std::string& content, bool throwable = false) {
        if (content.empty()) return std::nullopt;
        try {
            OrderedJson tree = JSON_CONVERT->ToObject(content);
            return tree.get<T>();
        } catch (const std::exception& e) {
            LogToObjectFailure(e, content);
            if (throwable) throw;
            return std::nullopt;
        }
    }

    // No value gives empty text. A failure is logged ("JsonUtil ToString Error = {0}") and
    // gives empty text.
    template <class T>
    static std::string ToString(const T& value) {
        try {
            OrderedJson tree = value;
            return JSON_CONVERT->ToString(tree);
        } catch (const std::exception& e) {
            LogToStringFailure(e);
            return "";
        }
    }
    template <class T>
    static std::string ToString(const std::optional<T>& value) {
        return value ? ToString(*value) : std::string();
    }
    template <class T>
    static std::string ToString(const T* value) {
        return value ? ToString(*value) : std::string();
    }

    // Replaces the value of every "token" member in a JSON text with empty text, so that
    // sign-in tokens never reach the log, whatever else the text holds (or lacks).
    static std::string MaskTokens(const std::string& text);

private:
    static void LogToObjectFailure(const std::exception& e, const std::string& content);
    static void LogToStringFailure(const std::exception& e);
};

}  // namespace ZavSDK::Scripts::Utils
