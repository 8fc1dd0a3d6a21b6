#pragma once
// The addressable catalog of the content folder ("catalog.json"): which key names which file,
// as which type, with which labels. Format: docs/asset-formats.md.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

// Where one addressable asset is: its primary key, its file, its type and labels.
struct ResourceLocation {
    std::string primaryKey;
    std::string internalId;    // the file, relative to the content root
    std::string resourceType;  // "Texture2D", "GameObject", ...
    std::vector<std::string> labels;
    int index = 0;  // position in the catalog

    bool HasLabel(std::string_view label) const;
    // The type to load the file as when `requested` is asked for, or nothing when this location
    // cannot give that type ("Object" gives the location's own type).
    std::optional<std::string> LoadTypeFor(std::string_view requested) const;
};

using ResourceLocationList = std::vector<std::shared_ptr<const ResourceLocation>>;

class AddressablesCatalog {
public:
    static constexpr const char* kFileName = "catalog.json";

    AddressablesCatalog() = default;
    // Reads and checks a catalog file; throws ContentError naming the file and the place.
    static AddressablesCatalog Load(const std::filesystem::path& file);
    static AddressablesCatalog Parse(const Json& doc, const std::string& display);

    // Every location whose primary key or one of whose labels is `keyOrLabel`, in catalog
    // order; with `type`, only those that can give that type.
    ResourceLocationList Locate(std::string_view keyOrLabel, std::string_view type = "") const;
    const ResourceLocationList& locations() const { return locations_; }
    const std::string& file() const { return file_; }

private:
    ResourceLocationList locations_;
    std::string file_;
};

}  // namespace engine
