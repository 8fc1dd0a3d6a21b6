#pragma once
// A document that holds one JSON object, held as one record.
#include <memory>
#include <string>

#include "config/Config.h"
#include "config/ConfigModel.h"

namespace FPS::Scripts::Configs {

template <class T>
class ConfigItem : public IConfigList {
public:
    explicit ConfigItem(const std::string& assetId) : _assetId(Config::DocumentUri(assetId)) {}
    ConfigItem(const std::string& assetId, const std::string& path) : _assetId(Config::DocumentUri(assetId, path)) {}

    const std::string& AssetId() const override { return _assetId; }

    // No document: false, and an earlier record stays. Otherwise the record is read anew; a
    // value that does not read fails the load with the error naming the document (the earlier
    // record stays then too).
    engine::Task<bool> Load() override {
        auto loading = Config::LoadConfigModel(_assetId);
        auto model = co_await loading;
        if (!model) co_return false;
        auto record = std::make_shared<T>();
        try {
            record->Parse(*model);
        } catch (const ConfigError& e) {
            throw e.In(_assetId);
        } catch (const std::exception& e) {
            throw ConfigError("", "", e.what()).In(_assetId);
        }
        t = std::move(record);
        co_return true;
    }

    // The loaded record; before any load, a new default record on every call (never kept).
    std::shared_ptr<T> Get() const { return t ? t : std::make_shared<T>(); }

private:
    std::string _assetId;
    std::shared_ptr<T> t;
};

}  // namespace FPS::Scripts::Configs
