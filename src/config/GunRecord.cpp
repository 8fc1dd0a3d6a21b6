/*
 * Converts the gun record to JSON and back. Maps keyed by an enumeration become objects whose keys
 * are the member's number as text, and reading turns those keys back into numbers before the cast.
 * Reading fills a local record, so a failure part way through leaves no half-read record with the
 * caller.
 */
#include "config/GunRecord.h"

#include "config/RecordJson.h"

namespace FPS::Scripts::Data {

using namespace Stored;

Json GunRecord::ToJson() const {
    Json guns = Json::array();
    for (const auto& [gid, data] : gunList) {
        Json levels = Json::object();
        for (const auto& [part, level] : data->componentLevel) levels[std::to_string(static_cast<int>(part))] = level;
        guns.push_back(Json{{"gid", gid}, {"componentLevel", std::move(levels)}});
    }
    Json equipped = Json::object();
    for (const auto& [type, gid] : equipGunDictionary) equipped[std::to_string(static_cast<int>(type))] = gid;
    return Json{{"gunList", std::move(guns)}, {"equipGunDictionary", std::move(equipped)}};
}

GunRecord GunRecord::FromJson(const Json& j) {
    GunRecord record;
    int position = 0;
    for (const Json& gun : Collection(j, "gunList", true, "the record")) {
        // Names the entry for error messages, counted from 0: a bad gid in the second gun is
        // reported under gunList[1].
        std::string where = "gunList[" + std::to_string(position++) + "]";
        auto data = std::make_shared<GunData>();
        data->gid = Integer(gun, "gid", where);
        for (const auto& [key, level] : Collection(gun, "componentLevel", false, where).items())
            data->componentLevel.Set(static_cast<Configs::GunComponentType>(IntegerKey(key, where + ".componentLevel")),
                                     Integer(level, where + ".componentLevel." + key));
        // The gid is copied out first because the order of evaluating arguments is not fixed: data
        // could already be moved from when data->gid is read in the same call.
        int32_t gid = data->gid;
        record.gunList.Set(gid, std::move(data));
    }
    for (const auto& [key, gid] : Collection(j, "equipGunDictionary", false, "the record").items())
        record.equipGunDictionary.Set(static_cast<GunType>(IntegerKey(key, "equipGunDictionary")),
                                      Integer(gid, "equipGunDictionary." + key));
    return record;
}

}  // namespace FPS::Scripts::Data
