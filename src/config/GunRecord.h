#pragma once
// The gun table's record: the guns the player owns and the equipped gun of each category.
//
// Stored text (JSON, enumerations as plain integers, nothing of the attribute caches):
//   {"gunList":[{"gid":1001,"componentLevel":{"1":1,"2":1,"3":1,"4":1,"5":1,"6":1}}],
//    "equipGunDictionary":{"1":1001}}
#include <memory>

#include <nlohmann/json.hpp>

#include "config/DataTableType.h"
#include "config/GunData.h"
#include "config/GunEnums.h"
#include "config/OrderedMap.h"

namespace FPS::Scripts::Data {

using Configs::GunType;

class GunRecord : public IDataRecord {
public:
    Configs::OrderedMap<int32_t, std::shared_ptr<GunData>> gunList;
    Configs::OrderedMap<GunType, int32_t> equipGunDictionary;

    nlohmann::ordered_json ToJson() const;
    // Throws std::runtime_error naming what does not fit; unknown keys are ignored.
    static GunRecord FromJson(const nlohmann::ordered_json& j);
};

}  // namespace FPS::Scripts::Data
