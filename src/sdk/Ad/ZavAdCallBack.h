#pragma once
// The report an ad listener receives, with the details the native SDK sends for a load failure
// and for revenue, and the listener types.
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/Ad/AdConstants.h"
#include "sdk/Utils/JsonRecord.h"
#include "sdk/Utils/ZavDelegate.h"

namespace ZavSDK::Scripts::Ad::Model {

// Extra of "OnAdLoadFailed": {"code": int, "msg": text}.
struct ZavAdLoadFailedMsg {
    int32_t code = 0;
    std::string msg;
    template <class V>
    void Fields(V& v) {
        v("code", code);
        v("msg", msg);
    }
};
ZAV_JSON_RECORD(ZavAdLoadFailedMsg)

// Extra of "onAdRevenuePained": {"revenue": number, "unitId": text}.
struct ZavAdRevenuePainedMsg {
    double revenue = 0;
    std::string unitId;
    template <class V>
    void Fields(V& v) {
        v("revenue", revenue);
        v("unitId", unitId);
    }
};
ZAV_JSON_RECORD(ZavAdRevenuePainedMsg)

struct ZavAdCallBack {
    Constants::AdType type = Constants::AdType::NONE;
    Constants::AdEventType eventType = Constants::AdEventType::NONE;
    std::string adPlaceId;
    std::optional<ZavAdLoadFailedMsg> msg;             // a load failure with details only
    std::optional<ZavAdRevenuePainedMsg> revenueMsg;  // a revenue report with details only
};

// One ad listener, and several combined (called in the order they were added).
using ZavAdDelegate = Utils::ZavDelegate<const ZavAdCallBack&>;
using ZavAdDelegateList = Utils::ZavDelegateList<const ZavAdCallBack&>;

}  // namespace ZavSDK::Scripts::Ad::Model
