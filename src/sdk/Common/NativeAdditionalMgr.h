#pragma once
// Further native settings: the user id that the ad mediation attributes revenue to.
#include <string>

namespace ZavSDK::Scripts::Common {

class NativeAdditionalMgr {
public:
    static constexpr const char* CLASS_NAME = "com.zav.zav_library.NativeAdditionalHelper";
    static NativeAdditionalMgr INSTANCE;

    // Passes the id on (SetUserId); an empty id is warned about and passed on all the same.
    void SetMaxUserId(const std::string& userId);
};

}  // namespace ZavSDK::Scripts::Common
