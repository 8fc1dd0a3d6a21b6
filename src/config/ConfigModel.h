#pragma once
// The base of every configuration record, and the interface the registry holds documents by.
#include <cstdint>
#include <string>
#include <type_traits>

#include "config/JObjectExtentions.h"
#include "engine/async/Task.h"

namespace FPS::Scripts::Configs {

// One record of a configuration document. Every record type has a public constructor without
// arguments (holders make records with it), a static TYPE_NAME (its name in texts), and reads
// its own fields from one parsed JSON object in Parse.
class ConfigModel {
public:
    virtual ~ConfigModel() = default;
    // The record's key within its list; set by the record's own Parse.
    int32_t id = 0;
    // Fills the fields from the object; a value that does not read fails with ConfigError.
    virtual void Parse(const JObject& model) = 0;
    // The record's text form.
    virtual std::string ToString() const = 0;
};

// A configuration document as the registry holds it: ConfigList, ConfigItem, ConfigStringItem.
class IConfigList {
public:
    virtual ~IConfigList() = default;
    // True when a document was found and read; a document that does not read fails the task.
    virtual engine::Task<bool> Load() = 0;
    // The document's asset location ("Assets/FPS/Res/HotFix/Configs/GunConfig.json").
    virtual const std::string& AssetId() const = 0;
};

// Records nested in a record's value (JObjectExtentions::GetT<std::vector<R>>) convert through
// their Parse; a nested value that is not an object fails.
template <class T, std::enable_if_t<std::is_base_of_v<ConfigModel, T>, int> = 0>
void from_json(const JObject& j, T& record) {
    if (!j.is_object()) throw ConfigError("", std::string(T::TYPE_NAME) + " expects an object, got " + JObjectExtentions::Shown(j));
    record.Parse(j);
}

}  // namespace FPS::Scripts::Configs
