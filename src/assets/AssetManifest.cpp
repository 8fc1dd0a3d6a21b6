/*
 * Converts the version file and asset lists between JSON and their records, judges asset paths,
 * and builds the text that list signatures cover. The from_json overloads share field readers that
 * throw std::invalid_argument on bad input, so direct callers must be ready to catch it.
 */
#include "assets/AssetManifest.h"

#include <sstream>
#include <stdexcept>

#include "engine/core/JsonNumbers.h"

namespace Framework {

namespace {

// An absent or null key gives 0. A number written as 4.0 is refused, since the parser stores it as
// floating point.
int64_t IntegerField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return 0;
    if (!it->is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
    // Read unchecked, a number past int64 (a served 2^64 - 1) came back as -1: older than any.
    auto v = engine::NumberAs<int64_t>(*it, false);
    if (!v) throw std::invalid_argument(std::string("\"") + key + "\" does not fit a 64-bit integer: " + it->dump());
    return *v;
}

std::string StringField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

void RequireObject(const nlohmann::json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " is not a JSON object");
}

}  // namespace

void from_json(const nlohmann::json& j, AssetItemConfig& item) {
    RequireObject(j, "an asset item");
    item.path = StringField(j, "path");
    item.version = IntegerField(j, "version");
    item.digest = StringField(j, "digest");
}

// The digest is left out, so an item read back from this form has an empty one.
void to_json(nlohmann::json& j, const AssetItemConfig& item) {
    j = nlohmann::ordered_json{{"path", item.path}, {"version", item.version}};
}

void from_json(const nlohmann::json& j, AssetConfigModel& model) {
    RequireObject(j, "the asset list");
    model.vers = IntegerField(j, "vers");
    model.lastupdate = IntegerField(j, "lastupdate");
    model.signature = StringField(j, "signature");
    // The loop below appends, so a reused model must be emptied first; a missing or null list then
    // leaves it empty.
    model.items.clear();
    auto it = j.find("items");
    if (it != j.end() && !it->is_null()) {
        if (!it->is_array()) throw std::invalid_argument("\"items\" is not an array");
        for (const auto& e : *it) model.items.push_back(e.get<AssetItemConfig>());
    }
}

void to_json(nlohmann::json& j, const AssetConfigModel& model) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& i : model.items) {
        nlohmann::ordered_json e{{"path", i.path}, {"version", i.version}};
        // Omitted when empty; StringField reads the missing key back as the same empty string.
        if (!i.digest.empty()) e["digest"] = i.digest;
        items.push_back(e);
    }
    nlohmann::ordered_json o{{"vers", model.vers}, {"lastupdate", model.lastupdate}, {"items", items}};
    if (!model.signature.empty()) o["signature"] = model.signature;
    j = o;
}

void from_json(const nlohmann::json& j, AssetLastUpdateModel& model) {
    RequireObject(j, "the version file");
    model.asset_last_update = IntegerField(j, "asset_last_update");
}

void to_json(nlohmann::json& j, const AssetLastUpdateModel& model) {
    j = nlohmann::json{{"asset_last_update", model.asset_last_update}};
}

bool IsUsableAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // Unsigned, because with a signed char the bytes of non-ASCII UTF-8 text would be negative and
    // count as control characters.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    std::stringstream ss(path);
    std::string first;
    bool isFirst = true;
    for (std::string seg; std::getline(ss, seg, '/');) {
        if (seg.empty() || seg == "." || seg == "..") return false;
        // Only the top-level segment is kept for the bookkeeping test: ".staging/x" is refused
        // while "a/.staging" passes.
        if (isFirst) first = seg;
        isFirst = false;
    }
    // getline yields no empty last segment, so "a/" passes the loop as just "a" and has to be
    // caught here.
    if (path.back() == '/') return false;
    // An archive unpacks into its path without ".zip": "x/.zip" would name the folder itself.
    if (path == ".zip" || path.ends_with("/.zip")) return false;
    // The patch folder's own bookkeeping: its list, the save's staging area, the journal (and
    // its temporary files) and the digests of unpacked archives.
    if (path == "asset-version.json" || first == ".staging" || first.starts_with(".journal") || first == ".digests.json")
        return false;
    return true;
}

std::string CanonicalItemsText(const std::vector<AssetItemConfig>& items) {
    std::string out = std::string(kCanonicalHeader) + "\n";
    // Path "a.zip", version 4 and no digest give ["a.zip",4,""]: the empty digest keeps its place.
    // Changing this format invalidates signatures made over the old text.
    for (const auto& i : items) out += nlohmann::json::array({i.path, i.version, i.digest}).dump() + "\n";
    return out;
}

}  // namespace Framework
