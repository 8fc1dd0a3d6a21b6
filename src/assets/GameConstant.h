#pragma once
// The build's constants. ZIPPWD is a build setting (VANTAGE_ZIPPWD), not a literal here.
#include <cstdint>
#include <string>

namespace FPS::Scripts::Constant {

struct GameConstant {
    static constexpr int VERSION_CODE = 1;
    static constexpr const char* BUILD_DATE = "20210830";
    static constexpr const char* CUR_VERSION_NAME = "0.0.1";
    // The asset set this build reads: the server folder of PROD_URL.
    static constexpr const char* CUR_RES_VERSION_NAME = "0.0.3";
    static constexpr const char* DEV_RES_VERSION_NAME = "0.0.0";
    static constexpr float DESIGN_WIDTH = 750.0f;
    static constexpr float DESIGN_HEIGHT = 1334.0f;
    // The event-bus event published after a patch batch is saved.
    static constexpr const char* ASSETS_UPDATED = "AssetsUpdated";

    // The password of the patch archives: the build setting, unless a development run names
    // another with the environment variable VANTAGE_ZIPPWD or the option "zip-password".
    static std::string ZIPPWD();
};

}  // namespace FPS::Scripts::Constant
