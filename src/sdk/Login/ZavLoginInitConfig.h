#pragma once
// What the native login library is started with: the providers to offer, in order, and the
// server client id for Google sign-in (absent unless the game has one).
#include <optional>
#include <string>
#include <vector>

#include "sdk/Login/ZavLoginTypeEnum.h"
#include "sdk/Utils/JsonRecord.h"

namespace ZavSDK::Scripts::Login::Model {

struct ZavLoginInitConfig {
    std::vector<Enum::ZavLoginTypeEnum> loginTypeList;
    std::optional<std::string> googleServerClientId;

    template <class V>
    void Fields(V& v) {
        v("loginTypeList", loginTypeList);  // written as numbers: [1,2,3]
        v("googleServerClientId", googleServerClientId);  // null when absent
    }
};
ZAV_JSON_RECORD(ZavLoginInitConfig)

}  // namespace ZavSDK::Scripts::Login::Model
