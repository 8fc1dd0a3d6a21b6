/*
 * Loads assets by name, type or label through engine::Addressables and remembers them, so that
 * LoadObject can answer a repeated request from its cache. Two static lists share the same keys:
 * _assetsDict refers to the loaded objects, and _handleDict holds their operations with a count of
 * the references taken. Store is the one place that adds to either list; Release by key and
 * ReleaseAll take entries out and give the references back. The lists are used without a lock, so
 * calls must not overlap on several threads.
 */
#include "assets/AddressableUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "util/ProcessWide.h"

using engine::AsyncOperationHandle;
using engine::Log;
using engine::Object;

// Both lists hold a key at most once, since Store looks it up before appending. Lookup is a linear
// scan, and ReleaseAll walks the entries in the order they were added.
std::list<std::pair<std::string, engine::Ref<Object>>> AddressableUtils::_assetsDict;
std::list<std::pair<std::string, AddressableUtils::RecordedOperation>> AddressableUtils::_handleDict;

namespace {

template <class List>
auto FindKey(List& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; });
}

void LogNoAsset(const std::string& name) { Log::Error("Asset key - " + name + " has no exist"); }

std::string ObjectName(Object* obj) { return obj ? obj->name() : "null"; }

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Null means either an unknown key or an asset destroyed since it was stored. LoadObject treats
// both as a miss and loads again.
Object* AddressableUtils::Cached(const std::string& key) {
    auto it = FindKey(_assetsDict, key);
    if (it == _assetsDict.end()) return nullptr;
    return it->second.get();
}

bool AddressableUtils::HasOperation(const std::string& key) { return FindKey(_handleDict, key) != _handleDict.end(); }

size_t AddressableUtils::CacheCount() { return _assetsDict.size(); }

// Forgets the records without calling Release on any operation; ReleaseAll is the call that gives
// references back.
void AddressableUtils::ResetForNewProcess() {
    _assetsDict.clear();
    _handleDict.clear();
}

// Takes over the caller's reference to a finished load. The asset and the operation are checked
// separately, because one can be dead while the other is still alive. Three loads that share one
// operation leave a single record with references at 3, and a live asset already under the key
// stays in place.
void AddressableUtils::Store(const std::string& key, Object* asset, const AsyncOperationHandle& handle) {
    auto cached = FindKey(_assetsDict, key);
    if (cached != _assetsDict.end() && !cached->second) {
        // An entry whose asset has been destroyed since stands for nothing; the new load replaces it.
        _assetsDict.erase(cached);
        cached = _assetsDict.end();
    }
    if (cached == _assetsDict.end()) _assetsDict.emplace_back(key, engine::Ref<Object>(asset));

    auto recorded = FindKey(_handleDict, key);
    if (recorded != _handleDict.end() && !recorded->second.handle.IsValid()) {
        _handleDict.erase(recorded);
        recorded = _handleDict.end();
    }
    if (recorded == _handleDict.end()) {
        _handleDict.emplace_back(key, RecordedOperation{handle, 1});
    } else if (recorded->second.handle.operation() == handle.operation()) {
        // Another load of the same operation: its reference is the cache's too, so that
        // releasing the key gives every one of them back.
        ++recorded->second.references;
    } else {
        // A second operation for a key already served: the cache does not need its reference.
        engine::Addressables::Release(handle);
    }
}

Object* AddressableUtils::LoadObject(const std::string& name, const std::string& type, ObjectCallback callback) {
    // The type is part of the key, so one name loaded as two types gives two entries. "Gun" as
    // "Material" is kept under "Gun_Material", and Release needs that full key, not the bare name.
    std::string key = name + "_" + type;
    Log::Info(">>> AddressableUtils >> Load > Key:" + key + ", Type:" + type);
    if (Object* cached = Cached(key)) {
        if (callback) callback(cached);
        Log::Info(">>> AddressableUtils >> Load From Cache ... key:" + key);
        return cached;
    }

    if (type == engine::TypeName<engine::Transform>::value) {
        // A transform is the root of a loaded template.
        auto handle = engine::Addressables::LoadAssetAsync(name, engine::TypeName<engine::GameObject>::value);
        handle.OnCompleted([callback](const AsyncOperationHandle& done) {
            if (!callback) return;
            auto* tpl = done.ResultAs<engine::GameObject>();
            callback(tpl ? tpl->transform() : nullptr);
        });
        // Waits here even when a callback was given, unlike the other types below, so a transform
        // is also returned directly.
        auto* tpl = dynamic_cast<engine::GameObject*>(handle.WaitForCompletion());
        if (!tpl) {
            LogNoAsset(name);
            if (handle.IsValid()) engine::Addressables::Release(handle);
            return nullptr;
        }
        // The cache refers to the transform but keeps the template's handle, so releasing the
        // transform's key releases the template.
        Store(key, tpl->transform(), handle);
        return tpl->transform();
    }

    auto handle = engine::Addressables::LoadAssetAsync(name, type);
    if (callback) {
        handle.OnCompleted([key, name, callback](const AsyncOperationHandle& done) {
            Object* result = done.Result();
            // The callback runs before Store, and it also runs with null on failure, so callers
            // must check what they get.
            callback(result);
            if (!result) {
                LogNoAsset(name);
                if (done.IsValid()) engine::Addressables::Release(done);
                return;
            }
            Store(key, result, done);
        });
        // With a callback the asset is delivered only there; this null does not mean that the load
        // failed.
        return nullptr;
    }
    Object* result = handle.WaitForCompletion();
    if (!result) {
        LogNoAsset(name);
        if (handle.IsValid()) engine::Addressables::Release(handle);
        return nullptr;
    }
    Store(key, result, handle);
    return result;
}

// The strings are taken by value because the coroutine may resume after the caller's own strings
// are gone. The cache is not consulted: each call starts a load, and Store merges it with what is
// already recorded for the key.
engine::Task<Object*> AddressableUtils::LoadObjectAsync(std::string name, std::string type) {
    std::string key = name + "_" + type;
    Log::Info(">>> AddressableUtils >> LoadAsync > key:" + key + ", Type:" + type);
    auto handle = engine::Addressables::LoadAssetAsync(name, type);
    Object* result = nullptr;
    try {
        result = co_await handle;
    } catch (...) {
        // A failed load holds nothing worth keeping; its reference goes back before the error
        // travels on.
        if (handle.IsValid()) engine::Addressables::Release(handle);
        throw;
    }
    if (result) Store(key, result, handle);
    co_return result;
}

engine::Task<std::vector<Object*>> AddressableUtils::LoadObjectsByLabel(std::string label, std::string type,
                                                                       std::function<void(int)> loadCall) {
    Log::Info(">>> LoadByLabel >> label:" + label);
    auto lookup = engine::Addressables::LoadResourceLocationsAsync(label);
    // The locations are copied into a local list before the lookup is released, as the loop below
    // still needs them after each suspension.
    engine::ResourceLocationList locations = lookup.Locations();
    engine::Addressables::Release(lookup);
    std::vector<Object*> loaded;
    int count = 0;
    for (auto& location : locations) {
        Object* asset = co_await LoadObjectAsync(location->primaryKey, type);
        ++count;
        // Counts attempts, not successes: a load that yields null still advances the count and
        // adds a null to the result, which keeps the result in step with the locations. A load
        // that throws ends the whole run.
        if (loadCall) loadCall(count);
        loaded.push_back(asset);
    }
    co_return loaded;
}

float AddressableUtils::GroupProgress(int loaded, int total) {
    if (total <= 0) return 0.0f;
    float fraction = static_cast<float>(loaded) / static_cast<float>(total);
    // Half to even, as the game's rounding of progress values has always done.
    return static_cast<float>(std::nearbyint(static_cast<double>(fraction) * 10000.0) / 10000.0);
}

engine::Task<void> AddressableUtils::LoadByLabelGroup(std::vector<std::string> list, std::function<void(float)> loadCall) {
    if (list.empty()) co_return;
    // All labels are counted before the first load, so that the total stays fixed while progress
    // is reported.
    int total = 0;
    for (auto& label : list) {
        auto lookup = engine::Addressables::LoadResourceLocationsAsync(label);
        total += static_cast<int>(lookup.Locations().size());
        engine::Addressables::Release(lookup);
    }
    int loaded = 0;
    // Ignores the count it is handed, which starts again at 1 for each label, and keeps its own
    // across the group. The captured locals live in this coroutine's frame, so each load must be
    // awaited before the function ends.
    auto onAsset = [&loaded, total, &loadCall](int) {
        ++loaded;
        if (loadCall) loadCall(GroupProgress(loaded, total));
    };
    for (auto& label : list) {
        // The label's text decides the asset type, and the first match wins: a label containing
        // both "gameObject" and "audio" loads as game objects.
        if (label.find("gameObject") != std::string::npos) {
            co_await LoadObjectsByLabel(label, engine::TypeName<engine::GameObject>::value, onAsset);
        } else if (label.find("audio") != std::string::npos) {
            co_await LoadObjectsByLabel(label, "AudioClip", onAsset);
        } else if (label.find("materials") != std::string::npos) {
            co_await LoadObjectsByLabel(label, "Material", onAsset);
        }
    }
}

void AddressableUtils::Release(const std::string& key) {
    if (auto it = FindKey(_assetsDict, key); it != _assetsDict.end()) _assetsDict.erase(it);
    auto recorded = FindKey(_handleDict, key);
    if (recorded == _handleDict.end()) return;
    // Copied first, because erasing the entry destroys the record the loop below works from.
    RecordedOperation op = recorded->second;
    _handleDict.erase(recorded);
    // Every reference the cache took for this key goes back (one per load it absorbed), so
    // that a key loaded twice is not left loaded after its release.
    for (int i = 0; i < op.references && op.handle.IsValid(); ++i) engine::Addressables::Release(op.handle);
}

void AddressableUtils::Release(Object* obj) { engine::Addressables::Release(obj); }

void AddressableUtils::Release(const AsyncOperationHandle& handle) { engine::Addressables::Release(handle); }

bool AddressableUtils::ReleaseInstance(Object* obj) { return engine::Addressables::ReleaseInstance(obj); }

void AddressableUtils::ReleaseAll() {
    // The entries move to a local list, so the shared one is already empty while the releases run.
    // _handleDict stays filled until this pass ends, as the pass looks up each asset's operation
    // there.
    auto assets = std::move(_assetsDict);
    _assetsDict.clear();
    for (auto& [key, ref] : assets) {
        Object* obj = ref.get();
        Log::Info(">>> Release Asset >> assetName:" + ObjectName(obj) + ", type:" + engine::TypeNameOf(obj));
        // The asset's own reference (a cached transform goes back as its template).
        auto recorded = FindKey(_handleDict, key);
        if (recorded != _handleDict.end() && recorded->second.handle.IsValid() && recorded->second.references > 0) {
            engine::Addressables::Release(recorded->second.handle);
            // Counted down so that the second pass gives back only the rest: with 3 references,
            // one goes here and two below, as long as the handle stays valid.
            --recorded->second.references;
        }
    }
    auto handles = std::move(_handleDict);
    _handleDict.clear();
    for (auto& [key, op] : handles) {
        if (!op.handle.IsValid()) continue;
        Log::Info(">>> Release Handle >> status:" + std::string(engine::ToString(op.handle.Status())) +
                  ", IsVaild:" + BoolText(op.handle.IsValid()) + ", isDone:" + BoolText(op.handle.IsDone()));
        // At least one release, as for any valid operation, and every reference the cache still holds.
        int count = std::max(1, op.references);
        for (int i = 0; i < count && op.handle.IsValid(); ++i) engine::Addressables::Release(op.handle);
    }
}

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("AddressableUtils", &AddressableUtils::ResetForNewProcess);
}  // namespace
