/*
 * Maps a storage key to a file in the save-data folder and leaves the reading and the atomic
 * writing to the engine's helpers. SaveData, GetData and KeepAside all go through FileOf, so a bad
 * key throws before any file is touched.
 */
#include "config/DataManager.h"

#include <stdexcept>

#include "engine/io/AtomicFile.h"
#include "engine/io/SaveData.h"

namespace FPS::Scripts::Data {

namespace fs = std::filesystem;

namespace {

std::function<void(const fs::path&)>& BeforeRename() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

// A storage key names one file in the data folder, never a path elsewhere.
fs::path FileOf(const std::string& key) {
    bool plain = !key.empty() && key != "." && key != "..";
    // Unsigned, because where char is signed the UTF-8 bytes above 0x7F would be negative and fail
    // the 0x20 test.
    for (unsigned char c : key) plain = plain && c >= 0x20 && c != 0x7F && c != '/' && c != '\\';
    if (!plain) throw std::invalid_argument("DataManager: \"" + key + "\" is not a storage key (a plain file name)");
    return engine::SaveData::Resolve(key);
}

}  // namespace

void DataManager::SaveData(const std::string& key, const std::string& dataJsonStr) {
    engine::WriteFileAtomic(FileOf(key), dataJsonStr, BeforeRename());
}

std::optional<std::string> DataManager::GetData(const std::string& key) { return engine::ReadWholeFile(FileOf(key)); }

fs::path DataManager::KeepAside(const std::string& key) {
    fs::path file = FileOf(key);
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    // Looks for the first free name: with "GUN.corrupt" and "GUN.corrupt.2" taken, the file
    // becomes "GUN.corrupt.3".
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) throw engine::SaveDataError("cannot move " + file.string() + " aside: " + ec.message());
    return aside;
}

void DataManager::SetBeforeRenameHook(std::function<void(const fs::path&)> hook) { BeforeRename() = std::move(hook); }

}  // namespace FPS::Scripts::Data
