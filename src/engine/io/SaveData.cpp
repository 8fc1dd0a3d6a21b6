/*
 * Stores raw bytes, or key-value data as one JSON object per file, under paths that Resolve maps
 * into the persistent data folder. An update reads the whole document through ReadForUpdate,
 * changes it in memory and hands it to WriteDocument, which replaces the file. ReadForUpdate moves
 * a damaged file aside, so even KeyExists and GetKeys can rename one. CachedSaveFile reads once at
 * construction and writes only in Sync.
 */
#include "engine/io/SaveData.h"

#include "engine/core/Application.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

std::filesystem::path SaveData::Resolve(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return p;
    return std::filesystem::path(Application::persistentDataPath()) / p;
}

void SaveData::SaveRaw(const std::string& path, std::string_view bytes) { WriteFileAtomic(Resolve(path), bytes); }

std::optional<std::string> SaveData::LoadRaw(const std::string& path) { return ReadWholeFile(Resolve(path)); }

bool SaveData::FileExists(const std::string& path) {
    std::error_code ec;
    // An error while looking, or a directory at that path, counts as no file.
    return std::filesystem::is_regular_file(Resolve(path), ec);
}

void SaveData::DeleteFile(const std::string& path) {
    std::error_code ec;
    // Removing a file that is not there sets no error, so deleting twice is fine.
    std::filesystem::remove(Resolve(path), ec);
    if (ec) throw SaveDataError("cannot delete " + Resolve(path).string() + ": " + ec.message());
}

SaveData::Json SaveData::ReadDocument(const std::string& path, bool mustExist) {
    std::filesystem::path file = Resolve(path);
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) {
        if (mustExist) throw SaveDataError("no save file " + file.string());
        return Json::object();
    }
    std::string why;
    auto doc = TryParseJsonText<Json>(*text, &why);
    if (!doc) throw SaveDataError(file.string() + " is not a valid save file (" + why + ")");
    if (!doc->is_object()) throw SaveDataError(file.string() + " is not a valid save file (not a JSON object)");
    return std::move(*doc);
}

SaveData::Json SaveData::ReadForUpdate(const std::string& path) {
    try {
        return ReadDocument(path, false);
    } catch (const SaveDataError& e) {
        std::filesystem::path file = Resolve(path);
        // An earlier damaged file kept aside stays too: nothing is lost.
        std::filesystem::path aside = file;
        aside += ".corrupt";
        std::error_code ec;
        // Takes the first free name: if "a.es3.corrupt" exists, "a.es3" becomes "a.es3.corrupt-2".
        // The symlink test also catches a dangling link, which exists() reports as absent and the
        // rename would replace.
        for (int n = 2; std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec); ++n) {
            aside = file;
            aside += ".corrupt-" + std::to_string(n);
        }
        std::filesystem::rename(file, aside, ec);
        if (ec) throw;  // cannot keep it: refuse to overwrite it
        Log::Warning(std::string("SaveData: ") + e.what() + "; kept as " + aside.string() + " and started anew");
        return Json::object();
    }
}

SaveData::Json SaveData::Checked(const std::string& key, Json value, const std::string& path) {
    if (!IsValidUtf8(key))
        throw SaveDataError("a key that is not valid UTF-8 text cannot be saved in " + Resolve(path).string());
    if (!HoldsOnlyUtf8(value))
        throw SaveDataError("the value of key \"" + key + "\" holds text that is not valid UTF-8; not saved in " +
                            Resolve(path).string());
    return value;
}

void SaveData::WriteDocument(const std::string& path, const Json& doc) {
    // Indents by one tab per level and leaves non-ASCII text unescaped. The replace handler writes
    // U+FFFD for invalid UTF-8 where dump would otherwise throw; entries that went through Checked
    // hold none.
    WriteFileAtomic(Resolve(path), doc.dump(1, '\t', false, Json::error_handler_t::replace));
}

bool SaveData::KeyExists(const std::string& key, const std::string& path) {
    return ReadForUpdate(path).contains(key);
}

void SaveData::DeleteKey(const std::string& key, const std::string& path) {
    Json doc = ReadForUpdate(path);
    // An absent key ends here without a write, so deleting from a missing file does not create it.
    if (doc.erase(key) == 0) return;
    WriteDocument(path, doc);
}

std::vector<std::string> SaveData::GetKeys(const std::string& path) {
    std::vector<std::string> keys;
    Json doc = ReadForUpdate(path);
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    return keys;
}

// path_ is declared before data_ in the class, so it is already set when the document is read
// through it.
CachedSaveFile::CachedSaveFile(std::string path) : path_(std::move(path)), data_(SaveData::ReadForUpdate(path_)) {}

std::vector<std::string> CachedSaveFile::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : data_.items()) keys.push_back(k);
    return keys;
}

// Replaces the whole file with the copy in memory; keys written to it by other means since loading
// are not merged in.
void CachedSaveFile::Sync() { SaveData::WriteDocument(path_, data_); }

}  // namespace engine
