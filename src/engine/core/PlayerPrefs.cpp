#include "engine/core/PlayerPrefs.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
nlohmann::json store = nlohmann::json::object();
bool dirty = false;

std::filesystem::path PrefsFile() { return std::filesystem::path(Application::persistentDataPath()) / "playerprefs.json"; }

template <class T>
T Get(const std::string& key, const T& fallback) {
    auto it = store.find(key);
    if (it == store.end()) return fallback;
    try {
        return it->template get<T>();
    } catch (const std::exception&) {
        return fallback;  // stored under another type
    }
}

void Set(const std::string& key, nlohmann::json value) {
    store[key] = std::move(value);
    dirty = true;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
void PlayerPrefs::SetInt(const std::string& key, int v) { Set(key, v); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Set(key, v); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return Get<std::string>(key, d); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return store.contains(key); }
void PlayerPrefs::DeleteKey(const std::string& key) {
    dirty = store.erase(key) > 0 || dirty;
}
void PlayerPrefs::DeleteAll() {
    store = nlohmann::json::object();
    dirty = true;
}

void PlayerPrefs::Save() {
    if (!dirty) return;
    auto file = PrefsFile();
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << store.dump(2);
        if (!out.flush()) {
            Log::Error("PlayerPrefs: cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);  // atomic: the old file stays until the new one is whole
    if (ec) {
        Log::Error("PlayerPrefs: cannot replace " + file.string() + ": " + ec.message());
        return;
    }
    dirty = false;
}

void PlayerPrefs::Load() {
    store = nlohmann::json::object();
    dirty = false;
    std::ifstream in(PrefsFile(), std::ios::binary);
    if (!in) return;
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_object()) {
        store = std::move(parsed);
    } else {
        Log::Warning("PlayerPrefs: " + PrefsFile().string() + " is not a JSON object; starting empty");
    }
}

}  // namespace engine
