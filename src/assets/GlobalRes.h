#pragma once
// The game-wide resource loader on the addressable cache: the simple loads and instantiations
// that the native side and the scripts use, the battle preload behind the launch bar, the home
// preload and delayed release.
#include <functional>
#include <string>

#include "assets/AddressableUtils.h"
#include "engine/async/Task.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Material.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/Texture2D.h"

class GlobalRes {
public:
    static constexpr bool _loadByAddressable = true;
    static constexpr const char* label_preload_gameObject = "preload_gameObject";
    static constexpr const char* label_preload_audio = "preload_audio";
    static constexpr const char* label_preload_spriteatlas = "preload_spriteatlas";
    static constexpr const char* label_preload_materials = "preload_materials";

    template <class T>
    static T* Load(const std::string& path) {
        return AddressableUtils::Load<T>(path);
    }
    // From the addressable cache when `loadByAddressable`, else the built-in resource at path.
    template <class T>
    static T* Load(const std::string& path, bool loadByAddressable) {
        return loadByAddressable ? AddressableUtils::Load<T>(path) : engine::Resources::Load<T>(path);
    }
    // A path containing "Textures/Cards" loads as a texture, any other as a plain object.
    static engine::Object* Load(const std::string& path);
    static engine::Object* Load(const std::string& path, bool loadByAddressable);

    static engine::GameObject* LoadGameObject(const std::string& path);
    // Asynchronous: `func`, when present, receives the template once it is loaded.
    static engine::GameObject* LoadGameObject(const std::string& path, std::function<void(engine::GameObject*)> func);
    static engine::Transform* LoadTransform(const std::string& path);
    static engine::Texture2D* LoadTexture2D(const std::string& path);

    template <class T>
    static T* Instantiate(const std::string& path) {
        return AddressableUtils::Instantiate<T>(path);
    }
    template <class T>
    static T* Instantiate(const std::string& path, engine::Transform* parent) {
        return AddressableUtils::Instantiate<T>(path, parent);
    }
    template <class T>
    static T* Instantiate(const std::string& path, engine::Transform* parent, bool worldPositionStays) {
        return AddressableUtils::Instantiate<T>(path, parent, worldPositionStays);
    }

    // Starts loading the home screen's atlases and materials in the background and completes
    // at once.
    static engine::Task<void> PreLoadHomeRes();
    static bool HasBattlePreloaded() { return _hasBattleResPreloaded; }
    // Loads the battle labels once per process; `loadCall` receives the fraction loaded and
    // exactly 1 for the last asset. A second call completes at once and reports nothing.
    static engine::Task<void> PreloadBattleRes(std::function<void(float)> loadCall);

    // After `delayTime` seconds, counted in whole milliseconds of real time,
    // AddressableUtils::Release<T>(path); returns at once.
    template <class T>
    static void Release(const std::string& path, float delayTime) {
        ReleaseLater(AddressableUtils::CacheKey<T>(path), delayTime);
    }
    static void ReleaseLater(const std::string& cacheKey, float delayTime);
    // Whole milliseconds of a delay in seconds (a negative or unreadable delay is no delay).
    static int DelayMilliseconds(float delayTime);

    // Forgets that the battle preload ran, as a new process starts (tests).
    static void ResetForNewProcess() { _hasBattleResPreloaded = false; }

private:
    static bool _hasBattleResPreloaded;
};
