#pragma once
// The game's JSON utility: one interface, two implementations, and the logging wrapper the game
// calls. Failures are logged and give no value (or empty text) unless the caller asks for the
// error. Types convert through nlohmann's to_json / from_json.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace FPS::Scripts::Utils {

class IJsonConvert {
public:
    virtual ~IJsonConvert() = default;
    virtual nlohmann::json Parse(const std::string& content) const = 0;
    virtual std::string Write(const nlohmann::json& value) const = 0;

    template <class T>
    T ToObject(const std::string& content) const {
        return Parse(content).template get<T>();
    }
    template <class T>
    std::string ToString(const T& t) const {
        return Write(nlohmann::json(t));
    }
};

// The general JSON library with default settings, compact output.
class LibraryJsonUtil : public IJsonConvert {
public:
    static const LibraryJsonUtil INSTANCE;
    nlohmann::json Parse(const std::string& content) const override;
    std::string Write(const nlohmann::json& value) const override;
};

// The engine's JSON reading: keys keep their document order; comments are tolerated.
class EngineJsonUtil : public IJsonConvert {
public:
    static const EngineJsonUtil INSTANCE;
    nlohmann::json Parse(const std::string& content) const override;
    std::string Write(const nlohmann::json& value) const override;
};

class JsonUtil {
public:
    static const IJsonConvert* JSON_CONVERT;

    // Empty content gives no value without logging. Otherwise parse; on any error log
    // "JsonUtil ToObject Fail, error:{0}, content:[{1}]" and rethrow when `throwable`.
    template <class T>
    static std::optional<T> ToObject(const std::string& content, bool throwable = false) {
        if (content.empty()) return std::nullopt;
        try {
            return JSON_CONVERT->ToObject<T>(content);
        } catch (const std::exception& e) {
            engine::Log::Error("JsonUtil ToObject Fail, error:" + std::string(e.what()) + ", content:[" + content + "]");
            if (throwable) throw;
            return std::nullopt;
        }
    }

    template <class T>
    static std::string ToString(const T& obj) {
        try {
            return JSON_CONVERT->ToString(obj);
        } catch (const std::exception& e) {
            engine::Log::Error("JsonUtil ToString Error = " + std::string(e.what()));
            return "";
        }
    }
    template <class T>
    static std::string ToString(const T* obj) {
        return obj ? ToString(*obj) : std::string();
    }
    template <class T>
    static std::string ToString(const std::optional<T>& obj) {
        return obj ? ToString(*obj) : std::string();
    }
    static std::string ToString(std::nullptr_t) { return ""; }
};

}  // namespace FPS::Scripts::Utils
