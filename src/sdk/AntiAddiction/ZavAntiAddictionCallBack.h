#pragma once
// A step of the native anti-addiction flow as its listeners receive it, with the user's id
// and adulthood on completion.
#include <optional>
#include <string>

#include "sdk/AntiAddiction/AntiAddictionConstants.h"
#include "sdk/Utils/JsonRecord.h"
#include "sdk/Utils/ZavDelegate.h"

namespace ZavSDK::Scripts::AntiAddiction::Model {

// Extra of "ON_PROCESS_COMPLETE": {"uid": text, "isAdult": bool}.
struct ZavAALoginSuccessData {
    std::string uid;
    bool isAdult = false;
    template <class V>
    void Fields(V& v) {
        v("uid", uid);
        v("isAdult", isAdult);
    }
};
ZAV_JSON_RECORD(ZavAALoginSuccessData)

struct ZavAntiAddictionCallBack {
    Constants::AntiEventType type = Constants::AntiEventType::NONE;
    // Present only on completion with readable details.
    std::optional<ZavAALoginSuccessData> loginData;
};

using ZavAntiAddictionDelegate = Utils::ZavDelegate<const ZavAntiAddictionCallBack&>;
using ZavAntiAddictionDelegateList = Utils::ZavDelegateList<const ZavAntiAddictionCallBack&>;

}  // namespace ZavSDK::Scripts::AntiAddiction::Model
