#include "engine/core/PlayerPrefs.h"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileContents.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The running engine's settings, read from its data folder when it starts.
struct Prefs {
    nlohmann::json store = nlohmann::json::object();
    bool dirty = false;
};
Prefs& P() { return Engine::Current().Get<Prefs>(); }

std::filesystem::path PrefsFile() { return std::filesystem::path(Application::persistentDataPath()) / "playerprefs.json"; }

// A value stored under another type, or a number that does not fit the type asked for, reads
// as the fallback.
template <class T>
T Get(const std::string& key, const T& fallback) {
    auto it = P().store.find(key);
    if (it == P().store.end()) return fallback;
    if constexpr (std::is_arithmetic_v<T>) {
        return NumberAs<T>(*it).value_or(fallback);
    } else {
        return it->is_string() ? it->template get<T>() : fallback;
    }
}

// The file is JSON, which holds only UTF-8 text: anything else could not be written back as it
// was, so it is refused here rather than lost (or fatal) when the settings are saved.
void Set(const std::string& key, nlohmann::json value) {
    if (!IsValidUtf8(key)) throw std::invalid_argument("PlayerPrefs: a key must be UTF-8 text");
    if (value.is_string() && !IsValidUtf8(value.get_ref<const std::string&>()))
        throw std::invalid_argument("PlayerPrefs: the value of \"" + key + "\" is not UTF-8 text; not stored");
    P().store[key] = std::move(value);
    P().dirty = true;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
void PlayerPrefs::SetInt(const std::string& key, int v) { Set(key, v); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Set(key, v); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return Get<std::string>(key, d); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return P().store.contains(key); }
void PlayerPrefs::DeleteKey(const std::string& key) {
    P().dirty = P().store.erase(key) > 0 || P().dirty;
}
void PlayerPrefs::DeleteAll() {
    P().store = nlohmann::json::object();
    P().dirty = true;
}

void PlayerPrefs::Save() {
    if (!P().dirty) return;
    auto file = PrefsFile();
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // Set keeps every text UTF-8; should anything else slip in, it is replaced rather than
        // ending the process at quit.
        out << P().store.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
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
    P().dirty = false;
}

void PlayerPrefs::Load() {
    P().store = nlohmann::json::object();
    P().dirty = false;
    FileContents file = ReadFileContents(PrefsFile());
    if (!file.ok()) return;
    auto parsed = TryParseJsonText<nlohmann::json>(file.bytes);
    if (parsed && parsed->is_object()) {
        P().store = std::move(*parsed);
        return;
    }
    // Kept aside, not overwritten by the next save: the settings start empty.
    auto aside = PrefsFile();
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(PrefsFile(), aside, ec);
    Log::Warning("PlayerPrefs: " + PrefsFile().string() + " is not a JSON object; kept as " + aside.string() +
                 ", starting empty");
}

}  // namespace engine
