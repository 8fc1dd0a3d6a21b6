#pragma once
// The reference-counted loader of built-in resources (the content folder's resources/): one
// ResObject per resource path carries the loaded asset, its load state and its references;
// loaders (ResLoader) share them through a global pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Object.h"

namespace Util::Res {

// WAITING: not loaded, may be loaded.
enum class ResLoadState { WAITING = 0, LOADING = 1, READY = 2 };

class IReferenceCounter {
public:
    virtual ~IReferenceCounter() = default;
    virtual int referenceCount() const = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};

// Counts from 0; the release that brings the count to 0 calls OnZeroReference.
class ReferenceCounter : public virtual IReferenceCounter {
public:
    int referenceCount() const override { return _referenceCount; }
    void Retain() override { ++_referenceCount; }
    void Release() override {
        if (--_referenceCount == 0) OnZeroReference();
    }

protected:
    virtual void OnZeroReference() {}

private:
    int _referenceCount = 0;
};

// A load that runs as a frame-stepped routine; finishCallback runs when it ends.
class IEnumeratorTask {
public:
    virtual ~IEnumeratorTask() = default;
    virtual engine::Routine DoLoadAsync(std::function<void()> finishCallback) = 0;
};

class IResources : public virtual IReferenceCounter, public IEnumeratorTask {
public:
    virtual engine::Object* asset() const = 0;
    virtual const std::string& path() const = 0;
    virtual ResLoadState resLoadState() const = 0;
    virtual bool loadable() const = 0;
    virtual bool LoadSync() = 0;
    virtual void LoadAsync() = 0;
};

class ResObject : public ReferenceCounter, public IResources, public std::enable_shared_from_this<ResObject> {
public:
    using LoadDone = std::function<void(bool success, IResources& resource)>;

    explicit ResObject(std::string path) : _path(std::move(path)) {}

    engine::Object* asset() const override { return _asset.get(); }
    const std::string& path() const override { return _path; }
    ResLoadState resLoadState() const override { return _state; }
    bool loadable() const override { return _state == ResLoadState::WAITING; }

    // Loads at once; false (and logged) for a missing resource, which leaves the object WAITING.
    bool LoadSync() override;
    // Queues the load (ResourceUtil::AddAsyncLoadTask); it runs on ResMgr.
    void LoadAsync() override;
    engine::Routine DoLoadAsync(std::function<void()> finishCallback) override;

    // Called at once with true when READY; otherwise when the load ends. Absent: ignored.
    void RegisteredLoadDoneEvent(LoadDone callback);

protected:
    // False while LOADING; in READY drops the waiting callbacks, goes WAITING and gives the
    // asset back; true in READY and WAITING.
    virtual bool DoRealRelease();
    virtual void OnResLoadSuccess();
    virtual void OnResLoadFailed();
    virtual void OnResLoadDone(bool result);
    // Leaves the global pool and unloads the asset (a template is only dropped).
    virtual void OnReleaseRes();
    // Nothing while LOADING: the load ends first.
    void OnZeroReference() override;

private:
    static engine::Routine Run(std::shared_ptr<ResObject> self, std::function<void()> finishCallback);

    engine::Ref<engine::Object> _asset;
    std::string _path;
    ResLoadState _state = ResLoadState::WAITING;
    std::vector<LoadDone> onResLoadDoneAction;
};

}  // namespace Util::Res
