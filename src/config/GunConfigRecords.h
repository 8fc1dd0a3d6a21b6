#pragma once
// The records of the gun configuration documents: a set of gun attributes (a gun's base values,
// what one part level adds, or a computed total), a gun, one level of one part of a gun, and an
// item kind. Every key reads with the tolerant accessors; a missing key gives 0 or nothing.
#include <cstdint>
#include <string>

#include "config/ConfigModel.h"
#include "config/GunEnums.h"

namespace FPS::Scripts::Configs {

class GunAttributeConfig : public ConfigModel {
public:
    static constexpr const char* TYPE_NAME = "GunAttributeConfig";
    int32_t damage = 0;
    int32_t distance = 0;
    float stability = 0.0f;
    int32_t zoom = 0;
    int32_t cartridgeLimit = 0;
    float reloadTime = 0.0f;

    template <class V>
    void AttributeFields(V& v) {
        v("id", id);
        v("damage", damage);
        v("distance", distance);
        v("stability", stability);
        v("zoom", zoom);
        v("cartridgeLimit", cartridgeLimit);
        v("reloadTime", reloadTime);
    }
    template <class V>
    void Fields(V& v) {
        AttributeFields(v);
    }
    void Parse(const JObject& model) override { InitAttributeConfig(model); }
    std::string ToString() const override;

protected:
    // Reads the seven attribute keys; the derived records call it after their own keys.
    void InitAttributeConfig(const JObject& model);
};

// One gun; the attribute fields are its base attributes.
class GunConfig : public GunAttributeConfig {
public:
    static constexpr const char* TYPE_NAME = "GunConfig";
    int32_t gid = 0;
    GunType type = GunType::SPECIAL;
    int32_t quality = 0;
    int32_t priceCoin = 0;
    int32_t priceDiamond = 0;
    // The name of the gun's part-level document ("GunComponent/" + this).
    std::string componentConfigId;

    template <class V>
    void Fields(V& v) {
        v("gid", gid);
        v("type", type);
        v("quality", quality);
        v("priceCoin", priceCoin);
        v("priceDiamond", priceDiamond);
        v("componentConfigId", componentConfigId);
        AttributeFields(v);
    }
    void Parse(const JObject& model) override;
    std::string ToString() const override;
};

// One level of one part of a gun; the attribute fields are what the part gives at this level
// (not an increment over the level below).
class GunComponentConfig : public GunAttributeConfig {
public:
    static constexpr const char* TYPE_NAME = "GunComponentConfig";
    GunComponentType componentId = GunComponentType::MUZZLE;
    int32_t level = 0;
    int32_t upgradePrice = 0;

    template <class V>
    void Fields(V& v) {
        v("componentId", componentId);
        v("level", level);
        v("upgradePrice", upgradePrice);
        AttributeFields(v);
    }
    void Parse(const JObject& model) override;
    std::string ToString() const override;
};

// One item kind.
class ItemConfigModel : public ConfigModel {
public:
    static constexpr const char* TYPE_NAME = "ItemConfigModel";
    ItemType type = static_cast<ItemType>(0);
    int32_t itemId = 0;
    std::string name;
    std::string icon;
    std::string description;
    // A text that is not a number gives 0.
    int64_t timeLimit = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("itemId", itemId);
        v("type", type);
        v("name", name);
        v("icon", icon);
        v("timeLimit", timeLimit);
        v("description", description);
    }
    void Parse(const JObject& model) override;
    // "type = {0}, itemId = {1}, name = {2}, icon = {3}, timeLimit = {4}, description = {5}."
    std::string ToString() const override;
};

}  // namespace FPS::Scripts::Configs
