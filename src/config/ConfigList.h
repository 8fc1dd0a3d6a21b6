#pragma once
// A document that holds a JSON array, held as records keyed by their id. The records are walked
// in the order their ids were first stored; a later record with a known id replaces the earlier
// one in its place.
#include <memory>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/ConfigModel.h"
#include "config/OrderedMap.h"

namespace FPS::Scripts::Configs {

template <class T>
class ConfigList : public IConfigList {
public:
    using Record = std::shared_ptr<T>;
    using List = std::vector<Record>;

    // "Configs/" + assetId + ".json" under the packaged prefix.
    explicit ConfigList(const std::string& assetId) : _assetId(Config::DocumentUri(assetId)) {}
    // path + "/" + assetId + ".json" under the packaged prefix.
    ConfigList(const std::string& assetId, const std::string& path) : _assetId(Config::DocumentUri(assetId, path)) {}

    const std::string& AssetId() const override { return _assetId; }
    int Count() const { return static_cast<int>(_dict.size()); }

    // Reads the newest local copy. No document: false, and the records stay as they were.
    // Otherwise the records are read anew in document order. A record that does not read fails
    // the load with the error naming the document and the record: the records read before it
    // are kept, and All still gives the previous load's list. When the load succeeds, a list
    // that All gave earlier is emptied (holders of it see it become empty) and replaced.
    engine::Task<bool> Load() override {
        auto loading = Config::LoadConfigModels(_assetId);
        auto models = co_await loading;
        if (!models) co_return false;
        _dict.Clear();
        int position = 0;
        for (const JObject& model : *models) {
            ++position;
            auto record = std::make_shared<T>();
            try {
                record->Parse(model);
            } catch (const ConfigError& e) {
                throw e.In(_assetId, position);
            } catch (const std::exception& e) {
                throw ConfigError("", "", e.what()).In(_assetId, position);
            }
            int id = record->id;
            _dict.Set(id, std::move(record));
        }
        if (_list) _list->clear();
        _list = MakeList();
        co_return true;
    }

    // The records in order: the cached list, made from the records when there is none.
    std::shared_ptr<List> All() {
        if (!_list) _list = MakeList();
        return _list;
    }
    // The record with that id, or null.
    Record Get(int id) const {
        const Record* r = _dict.Find(id);
        return r ? *r : nullptr;
    }

    // The list's type name, a line of twenty "=", then each record's text followed by such a line.
    std::string ToString() {
        static const std::string kRule(20, '=');
        std::string text = std::string("ConfigList<") + T::TYPE_NAME + ">\n" + kRule + "\n";
        for (const Record& r : *All()) text += r->ToString() + "\n" + kRule + "\n";
        return text;
    }

private:
    std::shared_ptr<List> MakeList() const {
        auto list = std::make_shared<List>();
        list->reserve(_dict.size());
        for (const auto& [id, record] : _dict) list->push_back(record);
        return list;
    }

    std::string _assetId;
    OrderedMap<int, Record> _dict;
    std::shared_ptr<List> _list;
};

}  // namespace FPS::Scripts::Configs
