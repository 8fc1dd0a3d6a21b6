/*
 * Looks up the zip password afresh on each call: engine option first, then environment variable,
 * then the build's constant.
 */
#include "assets/GameConstant.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "net/HotUpdateSettings.h"

namespace FPS::Scripts::Constant {

std::string GameConstant::ZIPPWD() {
    if (engine::Engine::HasCurrent()) {
        std::string option = engine::Engine::Current().settings().Option("zip-password");
        if (!option.empty()) return option;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VANTAGE_ZIPPWD"); env && *env) return env;
    return vantage::build::kZipPassword;
}

}  // namespace FPS::Scripts::Constant
