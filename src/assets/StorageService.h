#pragma once
// Named key-value stores over the save-data facility's cached file: one store per file path,
// loaded into memory on first request, written back on Sync.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/SaveData.h"

namespace Framework {

class StorageService {
public:
    class FileStorage {
    public:
        explicit FileStorage(const std::string& filePath) : _cachedFile(filePath) {}
        template <class T>
        T Load(const std::string& key, const T& defaultValue) const {
            return _cachedFile.Load<T>(key, defaultValue);
        }
        template <class T>
        void Save(const std::string& key, const T& value) {
            _cachedFile.Save<T>(key, value);
        }
        bool HasKey(const std::string& key) const { return _cachedFile.HasKey(key); }
        void Delete(const std::string& key) { _cachedFile.Delete(key); }
        void Sync() { _cachedFile.Sync(); }

    private:
        engine::CachedSaveFile _cachedFile;
    };

    static constexpr const char* DEFAULT_DB = "__DefaultDB__";

    // The same store for every request with the same path (compared as exact strings).
    FileStorage& Get(const std::string& filePath);
    FileStorage& Default() { return Get(DEFAULT_DB); }
    // Writes every store made so far, in the order they were made.
    void Sync();
    // "<persistent data>/Temp/<md5 of the url>.tmp"; the folder is made if missing.
    static std::string TempPath(const std::string& url);

private:
    std::map<std::string, std::unique_ptr<FileStorage>> _storages;
    std::vector<FileStorage*> _order;
};

using FileStorage = StorageService::FileStorage;

}  // namespace Framework
