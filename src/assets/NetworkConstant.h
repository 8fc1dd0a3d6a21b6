#pragma once
// Network settings. AssetUrl comes from the player's --asset-url option ("asset-url") or, when
// that is not given, from the build setting VANTAGE_ASSET_URL; it always ends with "/".
#include <string>

namespace FPS::Scripts::Constant {

struct NetworkConstant {
    static std::string AssetUrl();
    static std::string PROD_URL();    // AssetUrl combined with "0.0.3"
    static std::string DEV_URL();     // AssetUrl combined with "0.0.0"
    static std::string REMOTE_PATH(); // PROD_URL

    static constexpr int HTTP_RESPONSE_OK = 200;
    static constexpr int HTTP_RESPONSE_OK_PARTIAL = 206;
    static constexpr int HTTP_RESPONSE_NOT_MODIFIED = 304;
    static constexpr int HTTP_RESPONSE_ERROR_URL_IS_NULL = -1001;
    static constexpr int HTTP_RESPONSE_RANGE_NOT_SATISFIABLE = 416;
    static constexpr int CONNECT_TIMEOUT = 20;
    static constexpr int REQUEST_TIMEOUT = 60;
};

// Joins two parts with "/" unless the first already ends with one; a second part that begins
// with "/" replaces the first (which is why asset paths are relative).
std::string CombinePath(const std::string& first, const std::string& second);

}  // namespace FPS::Scripts::Constant
