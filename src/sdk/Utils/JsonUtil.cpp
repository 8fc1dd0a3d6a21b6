#include "sdk/Utils/JsonUtil.h"

#include <string_view>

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

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

size_t SkipSpace(const std::string& text, size_t i) {
    while (i < text.size() && IsJsonSpace(text[i])) ++i;
    return i;
}

}  // namespace

std::string JsonUtil::MaskTokens(const std::string& text) {
    // One forward pass: a token of any length costs linear time and no stack (a backtracking
    // pattern recursed once per character of the value).
    static constexpr std::string_view kKey = "\"token\"";
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at)) {
        size_t i = SkipSpace(text, at + kKey.size());
        if (i >= text.size() || text[i] != ':') {
            ++at;
            continue;
        }
        i = SkipSpace(text, i + 1);
        if (i >= text.size() || text[i] != '"') {
            ++at;
            continue;
        }
        size_t value = i++;
        // The string's characters and escapes; an unterminated value runs to the end.
        while (i < text.size() && text[i] != '"') {
            if (text[i] == '\\') {
                if (i + 1 >= text.size()) break;
                ++i;
            }
            ++i;
        }
        if (i < text.size() && text[i] == '"') ++i;
        out.append(text, copied, value - copied);
        out += "\"\"";
        copied = at = i;
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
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
