#include "engine/io/SaveData.h"

#include "engine/core/Application.h"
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
    return std::filesystem::is_regular_file(Resolve(path), ec);
}

void SaveData::DeleteFile(const std::string& path) {
    std::error_code ec;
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
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw SaveDataError(file.string() + " is not a valid save file");
    return doc;
}

SaveData::Json SaveData::ReadForUpdate(const std::string& path) {
    try {
        return ReadDocument(path, false);
    } catch (const SaveDataError& e) {
        std::filesystem::path file = Resolve(path);
        std::filesystem::path aside = file;
        aside += ".corrupt";
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (ec) throw;  // cannot keep it: refuse to overwrite it
        Log::Warning(std::string("SaveData: ") + e.what() + "; kept as " + aside.string() + " and started anew");
        return Json::object();
    }
}

void SaveData::WriteDocument(const std::string& path, const Json& doc) {
    WriteFileAtomic(Resolve(path), doc.dump(1, '\t', false, Json::error_handler_t::replace));
}

bool SaveData::KeyExists(const std::string& key, const std::string& path) {
    return ReadDocument(path, false).contains(key);
}

void SaveData::DeleteKey(const std::string& key, const std::string& path) {
    Json doc = ReadDocument(path, false);
    if (doc.erase(key) == 0) return;
    WriteDocument(path, doc);
}

std::vector<std::string> SaveData::GetKeys(const std::string& path) {
    std::vector<std::string> keys;
    Json doc = ReadDocument(path, false);
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    return keys;
}

CachedSaveFile::CachedSaveFile(std::string path) : path_(std::move(path)), data_(SaveData::ReadDocument(path_, false)) {}

std::vector<std::string> CachedSaveFile::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : data_.items()) keys.push_back(k);
    return keys;
}

void CachedSaveFile::Sync() { SaveData::WriteDocument(path_, data_); }

}  // namespace engine
