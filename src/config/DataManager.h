#pragma once
// Where the player data tables keep their text: one file per storage key in the persistent data
// folder (the table "NONE" in <data>/NONE). Every write replaces the whole file atomically
// (a temporary file, flushed, then renamed), so a write cut short leaves the previous file.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace FPS::Scripts::Data {

class DataManager {
public:
    // Writes the text, unchanged, as the whole content of the file named key. Throws
    // engine::SaveDataError when it cannot, and std::invalid_argument for a key that is not a
    // plain file name (empty, ".", "..", or with a "/", "\" or control character).
    static void SaveData(const std::string& key, const std::string& dataJsonStr);
    // The whole content of the file named key, or nothing when there is no such file. Throws
    // engine::SaveDataError when it exists but cannot be read.
    static std::optional<std::string> GetData(const std::string& key);
    // Moves the file named key aside as "<key>.corrupt" (".corrupt.2", ".corrupt.3", ... when
    // that is taken) and returns the new path; throws engine::SaveDataError when it cannot.
    static std::filesystem::path KeepAside(const std::string& key);

    // Runs when a write's temporary file is complete and the target still untouched (tests of a
    // write that is killed there); empty for none.
    static void SetBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook);
};

}  // namespace FPS::Scripts::Data
