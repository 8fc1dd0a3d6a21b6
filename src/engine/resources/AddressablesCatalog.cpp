/*
 * Turns the JSON catalog into an ordered list of shared, read-only locations and answers lookups
 * on it. Load reads the file and hands it to Parse, which checks the entries in order, takes each
 * type from the file's extension or the "type" key, and stops with a ContentError at the first
 * fault. Locate then scans the finished list, matching with HasLabel and filtering with
 * LoadTypeFor. No asset is loaded here.
 */
#include "engine/resources/AddressablesCatalog.h"

#include <algorithm>
#include <map>

#include "engine/core/ContentError.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"

namespace engine {

bool ResourceLocation::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// An empty request counts as "Object". For a .png listed as Texture2D, "Sprite" gives back
// "Sprite" and "Transform" gives nothing.
std::optional<std::string> ResourceLocation::LoadTypeFor(std::string_view requested) const {
    if (requested.empty() || requested == "Object" || requested == resourceType) return resourceType;
    // The extension separates an image listed as a Sprite, which can also give its texture, from a
    // .sprite file, which cannot.
    auto format = AssetDatabase::FormatOf(internalId);
    if (!format) return std::nullopt;
    // Conversions the asset allows: a texture as a whole-image sprite and a sprite file's image
    // as its texture, a template as its root's transform.
    bool allowed = (resourceType == "Texture2D" && requested == "Sprite") ||
                   (resourceType == "Sprite" && *format == AssetFormat::Image && requested == "Texture2D") ||
                   (resourceType == "GameObject" && requested == "Transform");
    if (!allowed) return std::nullopt;
    return std::string(requested);
}

AddressablesCatalog AddressablesCatalog::Load(const std::filesystem::path& file) {
    return Parse(ReadContentJson(file, file.string()), file.string());
}

AddressablesCatalog AddressablesCatalog::Parse(const Json& doc, const std::string& display) {
    // Throws on each call, so the code after a failed check never runs with a bad value.
    auto fail = [&](const std::string& where, const std::string& problem) {
        throw ContentError(display, where.empty() ? problem : where + ": " + problem);
    };
    if (!doc.is_object()) fail("", "a catalog is {\"entries\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "entries") fail("", "unknown key '" + it.key() + "'");
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_array()) fail("", "a catalog is {\"entries\": [...]}");

    AddressablesCatalog catalog;
    catalog.file_ = display;
    // Maps a key and type to the entry that first used them. One key may stand twice with
    // different types, such as "hero" as Texture2D and as Sprite, but not twice with the same
    // type.
    std::map<std::pair<std::string, std::string>, size_t> seen;
    for (size_t i = 0; i < entries->size(); ++i) {
        const Json& e = (*entries)[i];
        std::string where = "entries[" + std::to_string(i) + "]";
        if (!e.is_object()) fail(where, "an entry is {\"key\": ..., \"file\": ..., \"type\": ..., \"labels\": [...]}");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "key" && it.key() != "file" && it.key() != "type" && it.key() != "labels")
                fail(where, "unknown key '" + it.key() + "'");
        auto loc = std::make_shared<ResourceLocation>();
        loc->index = static_cast<int>(i);
        if (!e.contains("key") || !e["key"].is_string() || e["key"].get<std::string>().empty())
            fail(where, "'key' must be a text that is not empty");
        loc->primaryKey = e["key"].get<std::string>();
        where += " (key '" + loc->primaryKey + "')";
        if (!e.contains("file") || !e["file"].is_string()) fail(where, "'file' must be a text");
        loc->internalId = e["file"].get<std::string>();
        if (!IsInsidePath(loc->internalId)) fail(where, "'file' must be a path inside the content folder");
        auto format = AssetDatabase::FormatOf(loc->internalId);
        if (!format) fail(where, "the extension of '" + loc->internalId + "' is not an asset format the engine reads");
        loc->resourceType = AssetDatabase::NaturalType(*format);
        if (e.contains("type")) {
            if (!e["type"].is_string()) fail(where, "'type' must be a text");
            std::string type = e["type"].get<std::string>();
            // "Object" and "Transform" can be asked for at load time, but an entry may not have
            // them as its own type.
            if (!AssetDatabase::IsKnownType(type) || type == "Object" || type == "Transform")
                fail(where, "'" + type + "' is not an asset type");
            // "Sprite" passes for a .png, while for a .mat it fails with "a Material file cannot
            // be a Sprite".
            if (!AssetDatabase::CanLoadAs(*format, type))
                fail(where, "a " + std::string(AssetDatabase::NaturalType(*format)) + " file cannot be a " + type);
            loc->resourceType = type;
        }
        if (e.contains("labels")) {
            if (!e["labels"].is_array()) fail(where, "'labels' must be a list of texts");
            for (auto& l : e["labels"]) {
                if (!l.is_string() || l.get<std::string>().empty()) fail(where, "'labels' must be a list of texts");
                if (!loc->HasLabel(l.get<std::string>())) loc->labels.push_back(l.get<std::string>());
            }
        }
        // Must follow the "type" key, which can change resourceType. emplace leaves an existing
        // pair alone, so on a clash it->second is the earlier entry's position.
        auto [it, fresh] = seen.emplace(std::make_pair(loc->primaryKey, loc->resourceType), i);
        if (!fresh)
            fail(where, "the key is already listed with the type " + loc->resourceType + " at entries[" +
                            std::to_string(it->second) + "]");
        catalog.locations_.push_back(std::move(loc));
    }
    return catalog;
}

ResourceLocationList AddressablesCatalog::Locate(std::string_view keyOrLabel, std::string_view type) const {
    ResourceLocationList out;
    for (auto& loc : locations_) {
        // Key and labels are tested together, so a location that matches by both is listed once.
        if (loc->primaryKey != keyOrLabel && !loc->HasLabel(keyOrLabel)) continue;
        if (!type.empty() && !loc->LoadTypeFor(type)) continue;
        out.push_back(loc);
    }
    return out;
}

}  // namespace engine
