/*
 * Builds the asset server addresses afresh on each call: AssetUrl picks the base and CombinePath
 * appends the version folder.
 */
#include "assets/NetworkConstant.h"

#include "assets/GameConstant.h"
#include "engine/core/Engine.h"
#include "net/HotUpdateSettings.h"

namespace FPS::Scripts::Constant {

std::string CombinePath(const std::string& first, const std::string& second) {
    if (second.empty()) return first;
    // An empty first part adds no slash: "" and "0.0.3" give "0.0.3".
    if (first.empty() || second.front() == '/') return second;
    if (first.back() == '/') return first + second;
    return first + "/" + second;
}

std::string NetworkConstant::AssetUrl() {
    std::string url;
    if (engine::Engine::HasCurrent()) url = engine::Engine::Current().settings().Option("asset-url");
    if (url.empty()) url = vantage::build::kAssetUrl;
    // Only a non-empty base gets the slash; if both sources are empty, PROD_URL is just the folder
    // name.
    if (!url.empty() && url.back() != '/') url += "/";
    return url;
}

std::string NetworkConstant::PROD_URL() { return CombinePath(AssetUrl(), GameConstant::CUR_RES_VERSION_NAME); }
std::string NetworkConstant::DEV_URL() { return CombinePath(AssetUrl(), GameConstant::DEV_RES_VERSION_NAME); }
std::string NetworkConstant::REMOTE_PATH() { return PROD_URL(); }

}  // namespace FPS::Scripts::Constant
