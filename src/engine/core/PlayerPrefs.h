#pragma once
// Stored settings: a key-value store persisted in the persistent data folder
// ("playerprefs.json"), written atomically on Save and when the application quits. A key or text
// that is not valid UTF-8 is refused by the Set call (std::invalid_argument); a value stored
// under another type, or a number that does not fit, reads as the default; a damaged file is
// kept aside as "playerprefs.json.corrupt" and the settings start empty. Each engine holds the
// settings of its own data folder, read when it starts; using them needs a running engine.
#include <string>

namespace engine {

struct PlayerPrefs {
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Reloads from disk (the engine does this when it starts).
    static void Load();
};

}  // namespace engine
