/*
 * Loads game assets through the addressable cache and gives them back, at once or after a delay.
 * The plain loads forward to AddressableUtils with a chosen asset type, while the two preloads are
 * coroutines that fill the cache by label. A delayed release turns seconds into milliseconds and
 * leaves a detached coroutine to release the cache key. The only state kept here is the battle
 * preload flag.
 */
#include "assets/GlobalRes.h"

#include <cmath>
#include <limits>

#include "engine/async/Awaiters.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "util/ProcessWide.h"

using engine::Log;
using engine::Object;

bool GlobalRes::_hasBattleResPreloaded = false;

Object* GlobalRes::Load(const std::string& path) {
    if (path.find("Textures/Cards") != std::string::npos) return AddressableUtils::Load<engine::Texture2D>(path);
    return AddressableUtils::Load<Object>(path);
}

Object* GlobalRes::Load(const std::string& path, bool loadByAddressable) {
    return loadByAddressable ? AddressableUtils::Load<Object>(path) : engine::Resources::Load<Object>(path);
}

engine::GameObject* GlobalRes::LoadGameObject(const std::string& path) {
    return AddressableUtils::Load<engine::GameObject>(path);
}

engine::GameObject* GlobalRes::LoadGameObject(const std::string& path, std::function<void(engine::GameObject*)> func) {
    // The lambda holds its own copy of func, so the caller's may be gone when the load ends;
    // calling an empty std::function would throw, hence the check.
    return AddressableUtils::Load<engine::GameObject>(path, [func](engine::GameObject* tpl) {
        if (func) func(tpl);
    });
}

engine::Transform* GlobalRes::LoadTransform(const std::string& path) {
    return AddressableUtils::Load<engine::Transform>(path);
}

engine::Texture2D* GlobalRes::LoadTexture2D(const std::string& path) {
    return AddressableUtils::Load<engine::Texture2D>(path);
}

engine::Task<void> GlobalRes::PreLoadHomeRes() {
    Log::Info(">>>>>>> PreLoadHomeRes --- Start .");
    {
        // Not awaited: the loads fill the cache in the background (a failure reaches the log).
        auto atlases = AddressableUtils::LoadByLabel<engine::SpriteAtlas>(label_preload_spriteatlas);
        auto materials = AddressableUtils::LoadByLabel<engine::Material>(label_preload_materials);
    }
    Log::Info(">>>>>>> PreLoadHomeRes --- Finish .");
    co_return;
}

engine::Task<void> GlobalRes::PreloadBattleRes(std::function<void(float)> loadCall) {
    if (_hasBattleResPreloaded) co_return;
    // Set before the first await, so a call made while the labels are still loading also returns
    // at once; true means started, not finished.
    _hasBattleResPreloaded = true;
    Log::Info(">>> GlobalRes >> LoadOtherRes Start ...");
    std::vector<std::string> labels{label_preload_gameObject, label_preload_audio, label_preload_materials};
    co_await AddressableUtils::LoadByLabelGroup(std::move(labels), std::move(loadCall));
    Log::Info(">>> GlobalRes >> LoadOtherRes Finish ...");
}

int GlobalRes::DelayMilliseconds(float delayTime) {
    // Computed in single precision and truncated, as the delay has always been taken.
    float ms = delayTime * 1000.0f;
    // Written as a negated comparison so that NaN also gives 0.
    if (!(ms > 0.0f)) return 0;
    // The int maximum rounds up to 2147483648 as a float, so >= stops each value whose cast would
    // overflow, which is undefined.
    if (ms >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

namespace {

// The key is taken by value because the coroutine outlives the caller's string.
engine::Task<void> ReleaseAfter(std::string cacheKey, int milliseconds) {
    co_await engine::WaitForSecondsRealtime(milliseconds / 1000.0);
    AddressableUtils::Release(cacheKey);
}

}  // namespace

void GlobalRes::ReleaseLater(const std::string& cacheKey, float delayTime) {
    int ms = DelayMilliseconds(delayTime);
    // Delays under a millisecond land here too: 0.0004 s gives 0.4, truncated to 0.
    if (ms == 0 || !engine::Engine::HasCurrent()) {
        AddressableUtils::Release(cacheKey);
        return;
    }
    auto pending = ReleaseAfter(cacheKey, ms);  // runs on by itself once this handle goes
}

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("GlobalRes", &GlobalRes::ResetForNewProcess);
}  // namespace
