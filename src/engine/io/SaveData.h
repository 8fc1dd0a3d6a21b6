#pragma once
// The save-data facility: raw files, key-value save files and a cached key-value file, all in
// the persistent data folder unless a path is absolute. A key-value file is a JSON object (keys
// in insertion order, values as nlohmann serialises them); every write replaces the whole file
// atomically (AtomicFile.h), so a crash leaves the previous file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"

namespace engine {

struct SaveData {
    using Json = nlohmann::ordered_json;
    static constexpr const char* kDefaultFile = "SaveFile.es3";

    // A relative path resolved in the persistent data folder; an absolute one as it is.
    static std::filesystem::path Resolve(const std::string& path);

    // ---- raw files ----------------------------------------------------------------------------
    static void SaveRaw(const std::string& path, std::string_view bytes);
    static std::optional<std::string> LoadRaw(const std::string& path);
    static bool FileExists(const std::string& path = kDefaultFile);
    static void DeleteFile(const std::string& path = kDefaultFile);

    // ---- key-value save files (each call reads, and a write rewrites, the file) -------------
    template <class T>
    static void Save(const std::string& key, const T& value, const std::string& path = kDefaultFile) {
        Json doc = ReadForUpdate(path);
        doc[key] = Json(value);
        WriteDocument(path, doc);
    }
    // The value under `key`; SaveDataError when the file or the key is missing.
    template <class T>
    static T Load(const std::string& key, const std::string& path = kDefaultFile) {
        Json doc = ReadDocument(path, /*mustExist=*/true);
        auto it = doc.find(key);
        if (it == doc.end()) throw SaveDataError("no key \"" + key + "\" in " + Resolve(path).string());
        return Convert<T>(*it, key, path);
    }
    // The value under `key`, or `defaultValue` when the file or the key is missing.
    template <class T>
    static T Load(const std::string& key, const std::string& path, const T& defaultValue) {
        Json doc = ReadDocument(path, /*mustExist=*/false);
        auto it = doc.find(key);
        if (it == doc.end()) return defaultValue;
        return Convert<T>(*it, key, path);
    }
    static bool KeyExists(const std::string& key, const std::string& path = kDefaultFile);
    static void DeleteKey(const std::string& key, const std::string& path = kDefaultFile);
    static std::vector<std::string> GetKeys(const std::string& path = kDefaultFile);

    // ---- documents (used by the above and by CachedSaveFile) -----------------------------
    // The file's object (empty when missing and !mustExist). A file that is not a JSON object is
    // a SaveDataError naming it.
    static Json ReadDocument(const std::string& path, bool mustExist);
    static void WriteDocument(const std::string& path, const Json& doc);
    // Like ReadDocument for a file about to be rewritten: a damaged file is kept beside it as
    // "<file>.corrupt" (and logged) rather than lost, and an empty document returned.
    static Json ReadForUpdate(const std::string& path);

    template <class T>
    static T Convert(const Json& v, const std::string& key, const std::string& path) {
        try {
            return v.get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw SaveDataError("key \"" + key + "\" in " + Resolve(path).string() + " has another type: " + e.what());
        }
    }
};

// A key-value file loaded into memory once; reads and writes act on memory until Sync.
class CachedSaveFile {
public:
    using Json = SaveData::Json;
    explicit CachedSaveFile(std::string path = SaveData::kDefaultFile);

    template <class T>
    T Load(const std::string& key, const T& defaultValue) const {
        auto it = data_.find(key);
        if (it == data_.end()) return defaultValue;
        return SaveData::Convert<T>(*it, key, path_);
    }
    template <class T>
    void Save(const std::string& key, const T& value) {
        data_[key] = Json(value);
    }
    bool HasKey(const std::string& key) const { return data_.contains(key); }
    void Delete(const std::string& key) { data_.erase(key); }
    void Clear() { data_ = Json::object(); }
    std::vector<std::string> Keys() const;
    // Writes the keys and values to the file (atomically).
    void Sync();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    Json data_;
};

}  // namespace engine
