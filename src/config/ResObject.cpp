/*
 * Takes one resource from WAITING through LOADING to READY, at once or as a queued routine, and
 * back to WAITING when its last reference is given back. The queued load ends in OnResLoadSuccess
 * or OnResLoadFailed, which set the state before the waiting callbacks run, so a callback sees the
 * final state.
 */
#include "config/ResObject.h"

#include "config/ResLoader.h"
#include "config/ResourceUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace Util::Res {

bool ResObject::LoadSync() {
    // False also means that there was nothing to start, as for an object that is already READY.
    if (_state != ResLoadState::WAITING || _path.empty()) return false;
    _state = ResLoadState::LOADING;
    if (engine::Object* loaded = engine::Resources::Load(_path)) {
        _asset = engine::Ref<engine::Object>(loaded);
        _state = ResLoadState::READY;
        return true;
    }
    engine::Log::Error("ResObject ===> Failed to Load Asset From Resources: " + _path);
    OnResLoadFailed();
    return false;
}

void ResObject::LoadAsync() {
    _state = ResLoadState::LOADING;
    ResourceUtil::AddAsyncLoadTask(shared_from_this());
}

engine::Routine ResObject::DoLoadAsync(std::function<void()> finishCallback) {
    return Run(shared_from_this(), std::move(finishCallback));
}

// Static, with the owner as a parameter: the coroutine frame then keeps the object alive across
// the wait, which a bare this would not.
engine::Routine ResObject::Run(std::shared_ptr<ResObject> self, std::function<void()> finishCallback) {
    // Every holder gave its reference back before the task started.
    if (self->referenceCount() == 0) {
        // Reported as a failure and not just left, so the waiting callbacks are told;
        // finishCallback then lets the queue go on.
        self->OnResLoadFailed();
        if (finishCallback) finishCallback();
        co_return;
    }
    auto request = engine::Resources::LoadAsync(self->_path);
    co_await *request;
    if (request->isDone()) {
        self->_asset = engine::Ref<engine::Object>(request->asset());
        self->OnResLoadSuccess();
    } else {
        self->OnResLoadFailed();
    }
    if (finishCallback) finishCallback();
}

void ResObject::RegisteredLoadDoneEvent(LoadDone callback) {
    if (!callback) return;
    if (_state == ResLoadState::READY) {
        callback(true, *this);
        return;
    }
    onResLoadDoneAction.push_back(std::move(callback));
}

void ResObject::OnResLoadSuccess() {
    _state = ResLoadState::READY;
    OnResLoadDone(true);
}

void ResObject::OnResLoadFailed() {
    _state = ResLoadState::WAITING;
    OnResLoadDone(false);
}

void ResObject::OnResLoadDone(bool result) {
    // Moved out first, so a callback may register another one without disturbing this loop, and
    // each is called once.
    auto callbacks = std::move(onResLoadDoneAction);
    onResLoadDoneAction.clear();
    for (auto& callback : callbacks) callback(result, *this);
}

void ResObject::OnZeroReference() {
    if (_state == ResLoadState::LOADING) return;
    DoRealRelease();
}

bool ResObject::DoRealRelease() {
    if (_state == ResLoadState::LOADING) return false;
    if (_state == ResLoadState::READY) {
        onResLoadDoneAction.clear();
        // Set before OnReleaseRes, so a nested call finds WAITING and does not give the asset back
        // twice.
        _state = ResLoadState::WAITING;
        OnReleaseRes();
    }
    return true;
}

void ResObject::OnReleaseRes() {
    auto keepAlive = weak_from_this().lock();  // the pool may hold the last owner
    auto& pool = ResLoader::GLOBAL_LOADED_ASSETS_POOL();
    std::erase_if(pool, [this](const std::shared_ptr<ResObject>& o) { return o.get() == this; });
    if (engine::Object* held = _asset.get()) {
        // Templates are shared with whatever was made from them: only dropped.
        if (!dynamic_cast<engine::GameObject*>(held)) engine::Resources::UnloadAsset(held);
    }
    _asset = engine::Ref<engine::Object>();
}

}  // namespace Util::Res
