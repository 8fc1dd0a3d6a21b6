/*
 * Finds stores through a map and writes them back through a list that remembers creation order.
 */
#include "assets/StorageService.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "util/EncryptUtils.h"

namespace Framework {

StorageService::FileStorage& StorageService::Get(const std::string& filePath) {
    auto it = _storages.find(filePath);
    if (it != _storages.end()) return *it->second;
    auto store = std::make_unique<FileStorage>(filePath);
    FileStorage& ref = *store;
    _storages.emplace(filePath, std::move(store));
    // The map owns the store through a unique_ptr, so this pointer and the returned reference stay
    // valid as more stores are added.
    _order.push_back(&ref);
    return ref;
}

void StorageService::Sync() {
    for (FileStorage* s : _order) s->Sync();
}

std::string StorageService::TempPath(const std::string& url) {
    std::filesystem::path dir = std::filesystem::path(engine::Application::persistentDataPath()) / "Temp";
    std::filesystem::create_directories(dir);
    return (dir / (Framework::Utilities::EncryptUtils::Md5Encrypt(url) + ".tmp")).string();
}

}  // namespace Framework
