#pragma once
// The save-data facility: raw files, key-value save files and a cached key-value file, all in
// the persistent data folder unless a path is absolute. A key-value file is a JSON object (keys
// in insertion order, values as nlohmann serialises them); every write replaces the whole file
// atomically (AtomicFile.h), so a crash leaves the previous file.
//
// What is stored reads back unchanged: a key or text value that is not valid UTF-8 (which JSON
// cannot hold) is refused when it is saved, with a SaveDataError. A number is read only into a
// type it fits. A file that is not a key-value file is set aside as "<file>.corrupt" (logged)
// when it is read with a default or rewritten, and reading goes on as if it were missing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonNumbers.h"
#include "engine/io/AtomicFile.h"

namespace engine {

struct SaveData {
    using Json = nlohmann::ordered_json;
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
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
        Json entry = Checked(key, Json(value), path);
        Json doc = ReadForUpdate(path);
        doc[key] = std::move(entry);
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
    // The value under `key`, or `defaultValue` when the file or the key is missing (or the file
    // is damaged: it is set aside).
    template <class T>
    static T Load(const std::string& key, const std::string& path, const T& defaultValue) {
        Json doc = ReadForUpdate(path);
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
    // Like ReadDocument for a file about to be rewritten or read with defaults: a damaged file is
    // kept beside it as "<file>.corrupt" (or "<file>.corrupt-2", ... when that name is taken), and
    // logged, rather than lost; an empty document is returned.
    static Json ReadForUpdate(const std::string& path);

    // `value` as it may be stored under `key`; SaveDataError when it holds text that is not
    // valid UTF-8 (it could not be read back as it was).
    static Json Checked(const std::string& key, Json value, const std::string& path);

    template <class T>
    static T Convert(const Json& v, const std::string& key, const std::string& path) {
        if constexpr (IsVector<T>::value) {
            if (!v.is_array()) throw SaveDataError("key \"" + key + "\" in " + Resolve(path).string() + " is not a list");
            T out;
            for (const auto& e : v) out.push_back(Convert<typename T::value_type>(e, key, path));
            return out;
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            // The library would cast 1e300 into an int (undefined) or 2^64-1 into -1.
            if (auto n = NumberAs<T>(v)) return *n;
            throw SaveDataError("key \"" + key + "\" in " + Resolve(path).string() + " holds " + v.dump() +
                                ", which is not a number that fits the type read");
        } else {
            try {
                return v.get<T>();
            } catch (const nlohmann::json::exception& e) {
                throw SaveDataError("key \"" + key + "\" in " + Resolve(path).string() + " has another type: " + e.what());
            }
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
        data_[key] = SaveData::Checked(key, Json(value), path_);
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
