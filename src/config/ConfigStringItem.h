#pragma once
// A document held as its raw text.
#include <optional>
#include <string>

#include "config/ConfigModel.h"

namespace FPS::Scripts::Configs {

class ConfigStringItem : public IConfigList {
public:
    explicit ConfigStringItem(const std::string& assetId);
    ConfigStringItem(const std::string& assetId, const std::string& path);

    const std::string& AssetId() const override { return _assetId; }
    // Reads the newest local copy's text; an absent document clears an earlier text. True when
    // a text was found, an empty one included.
    engine::Task<bool> Load() override;
    const std::optional<std::string>& Get() const { return jsonStr; }

private:
    std::string _assetId;
    std::optional<std::string> jsonStr;
};

}  // namespace FPS::Scripts::Configs
