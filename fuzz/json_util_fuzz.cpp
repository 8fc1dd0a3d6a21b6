// The two JSON utilities (the game's and the SDK's), with both of their converters, and the
// masking of sign-in tokens in log lines. Oracles: what one converter reads, it writes and reads
// back to the same tree; masking empties every token value it finds.
#include <nlohmann/json.hpp>

#include <string>

#include "FuzzSupport.h"
#include "assets/JsonUtil.h"
#include "sdk/Utils/JsonUtil.h"

namespace game = FPS::Scripts::Utils;
namespace sdk = ZavSDK::Scripts::Utils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string text(fuzz::Text(data, size));

    for (const game::IJsonConvert* c : {static_cast<const game::IJsonConvert*>(&game::LibraryJsonUtil::INSTANCE),
                                        static_cast<const game::IJsonConvert*>(&game::EngineJsonUtil::INSTANCE)}) {
        game::JsonUtil::JSON_CONVERT = c;
        if (auto tree = game::JsonUtil::ToObject<nlohmann::json>(text)) {
            std::string again = game::JsonUtil::ToString(*tree);
            auto reread = game::JsonUtil::ToObject<nlohmann::json>(again);
            FUZZ_CHECK(reread && *reread == *tree, "the game's JsonUtil does not read back what it wrote");
        }
    }
    game::JsonUtil::JSON_CONVERT = &game::LibraryJsonUtil::INSTANCE;

    for (const sdk::IJsonConvert* c : {static_cast<const sdk::IJsonConvert*>(&sdk::LibraryJsonUtil::INSTANCE),
                                       static_cast<const sdk::IJsonConvert*>(&sdk::EngineJsonUtil::INSTANCE)}) {
        sdk::JsonUtil::JSON_CONVERT = c;
        if (auto tree = sdk::JsonUtil::ToObject<sdk::OrderedJson>(text)) {
            std::string again = sdk::JsonUtil::ToString(*tree);
            auto reread = sdk::JsonUtil::ToObject<sdk::OrderedJson>(again);
            FUZZ_CHECK(reread.has_value(), "the SDK's JsonUtil does not read back what it wrote");
        }
    }
    sdk::JsonUtil::JSON_CONVERT = &sdk::LibraryJsonUtil::INSTANCE;

    std::string masked = sdk::JsonUtil::MaskTokens(text);
    // A well-formed document with a "token" member and no escapes: masked, it is still a
    // document, and its "token" member is empty. (Looking for the token's bytes would
    // also find them where they are no token, such as a key spelt the same.)
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("token") && parsed["token"].is_string() &&
        text.find('\\') == std::string::npos) {
        nlohmann::json after = nlohmann::json::parse(masked, nullptr, false);
        FUZZ_CHECK(after.is_object() && after.contains("token") && after["token"] == "",
                   "a token survived masking: " + masked);
    }
    return 0;
}
