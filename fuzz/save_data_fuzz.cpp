// Files of the persistent data folder that the player reads at start: the scripts' save file
// (key-value file, read as the Lua service and the named storages read it) and the stored
// settings. Then the input is stored as a value. Oracles: reads give a value, a default or a
// SaveDataError; a value that is accepted reads back unchanged, also after a reload from disk.
#include <string>

#include "FuzzSupport.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/io/SaveData.h"

namespace fs = std::filesystem;
using engine::SaveData;
using engine::SaveDataError;

namespace {

template <class T>
void TryLoad(const engine::CachedSaveFile& file, const std::string& key) {
    try {
        file.Load<T>(key, T{});
    } catch (const SaveDataError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedEngine();
    std::string text(fuzz::Text(data, size));
    fs::path dir = fuzz::ScratchDir() / "data";
    for (const char* name : {"corvel.es3", "corvel.es3.corrupt", "playerprefs.json"}) fs::remove(dir / name);

    // The save file as it is on disk.
    fuzz::WriteFile(dir / "corvel.es3", text);
    try {
        SaveData::Load<std::string>("data", "corvel.es3", "{}");
    } catch (const SaveDataError&) {
    }
    try {
        engine::CachedSaveFile file("corvel.es3");
        for (const std::string& key : file.Keys()) {
            TryLoad<int>(file, key);
            TryLoad<int64_t>(file, key);
            TryLoad<float>(file, key);
            TryLoad<double>(file, key);
            TryLoad<bool>(file, key);
            TryLoad<std::string>(file, key);
        }
    } catch (const SaveDataError&) {
    }
    // Any text stored by a script reads back as it was, or is refused when it is stored.
    bool stored = false;
    try {
        SaveData::Save<std::string>("data", text, "corvel.es3");
        stored = true;
    } catch (const SaveDataError&) {
    }
    if (stored) {
        std::string back = SaveData::Load<std::string>("data", "corvel.es3", "");
        FUZZ_CHECK(back == text, "a stored save value reads back changed");
    }

    // Stored settings: the file at start, then the input as a value.
    fuzz::WriteFile(dir / "playerprefs.json", text);
    engine::PlayerPrefs::Load();
    engine::PlayerPrefs::GetInt("level");
    engine::PlayerPrefs::GetFloat("volume");
    engine::PlayerPrefs::GetString("zav_uuid");
    bool set = false;
    try {
        engine::PlayerPrefs::SetString("fuzz", text);
        set = true;
    } catch (const std::exception&) {
    }
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Load();
    if (set) FUZZ_CHECK(engine::PlayerPrefs::GetString("fuzz") == text, "a stored setting reads back changed");
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    return 0;
}
