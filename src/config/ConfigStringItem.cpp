/*
 * Resolves the document's location once, at construction; each Load then overwrites the held text
 * with whatever the loader returns. Nothing is parsed, so text that is not valid JSON still counts
 * as loaded.
 */
#include "config/ConfigStringItem.h"

#include "assets/LoadService.h"
#include "assets/Service.h"
#include "config/Config.h"

namespace FPS::Scripts::Configs {

ConfigStringItem::ConfigStringItem(const std::string& assetId) : _assetId(Config::DocumentUri(assetId)) {}
ConfigStringItem::ConfigStringItem(const std::string& assetId, const std::string& path)
    : _assetId(Config::DocumentUri(assetId, path)) {}

engine::Task<bool> ConfigStringItem::Load() {
    auto loading = Framework::Service::LOADER().LoadStringAsync(_assetId, Framework::AssetLoadType::LatestLocal);
    jsonStr = co_await loading;
    co_return jsonStr.has_value();
}

}  // namespace FPS::Scripts::Configs
