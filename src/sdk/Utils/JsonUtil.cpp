#include "sdk/Utils/JsonUtil.h"

#include <regex>

#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"

namespace ZavSDK::Scripts::Utils {

const LibraryJsonUtil LibraryJsonUtil::INSTANCE;
const EngineJsonUtil EngineJsonUtil::INSTANCE;

OrderedJson LibraryJsonUtil::ToObject(const std::string& text) const { return engine::ParseJsonText<OrderedJson>(text); }

std::string LibraryJsonUtil::ToString(const OrderedJson& value) const { return value.dump(); }

OrderedJson EngineJsonUtil::ToObject(const std::string& text) const {
    engine::Json tree = engine::ParseJsonText<engine::Json>(text);
    return OrderedJson::parse(tree.dump());
}

std::string EngineJsonUtil::ToString(const OrderedJson& value) const {
    // Through the engine's tree, which keeps object members by name.
    return engine::Json::parse(value.dump()).dump();
}

std::string JsonUtil::MaskTokens(const std::string& text) {
    if (text.find("token") == std::string::npos) return text;
    static const std::regex tokenMember(R"re(("token"\s*:\s*)"(?:[^"\\]|\\.)*("?))re");
    return std::regex_replace(text, tokenMember, "$1\"\"");
}

void JsonUtil::LogToObjectFailure(const std::exception& e, const std::string& content) {
    std::string error = e.what();
    if (content.find("token") != std::string::npos) {
        // The parser quotes the bytes it stopped in, which may be part of a token.
        auto quoted = error.find("; last read:");
        if (quoted != std::string::npos) error.erase(quoted);
    }
    ZavLogger::LogErrorFormat("JsonUtil ToObject Fail, error:{0}, content:[{1}]", error, MaskTokens(content));
}

void JsonUtil::LogToStringFailure(const std::exception& e) {
    ZavLogger::LogErrorFormat("JsonUtil ToString Error = {0}", e.what());
}

}  // namespace ZavSDK::Scripts::Utils
