#pragma once
// A sign-in result as the native login library reports it in a login message.
#include <cstdint>
#include <string>

#include "sdk/Utils/JsonRecord.h"

namespace ZavSDK::Scripts::Login::Model {

struct SignCallBackMsg {
    int32_t type = 0;  // a ZavLoginTypeEnum value
    bool state = false;
    std::string token;
    int32_t errorCode = 0;
    std::string errorMsg;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("state", state);
        v("token", token);
        v("errorCode", errorCode);
        v("errorMsg", errorMsg);
    }
};
ZAV_JSON_RECORD(SignCallBackMsg)

}  // namespace ZavSDK::Scripts::Login::Model
