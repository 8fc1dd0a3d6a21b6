/*
 * Turns keys into shared, reference-counted load operations. A request is looked up in the
 * catalog, becomes an operation with a piece of work attached, and is posted to the engine's
 * scheduler; waiting on its handle runs that work at once instead. AddressablesState owns the
 * operations of one engine and indexes them by location, by resulting object and by instance. An
 * instance is an operation of its own that holds a reference on its template's load. When a count
 * reaches zero the operation leaves every index, and releasing an instance passes the release on
 * to its template.
 */
#include "engine/resources/Addressables.h"

#include <map>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/AssetDatabase.h"

namespace engine {

const char* ToString(AsyncOperationStatus status) {
    switch (status) {
        case AsyncOperationStatus::None: return "None";
        case AsyncOperationStatus::Succeeded: return "Succeeded";
        case AsyncOperationStatus::Failed: return "Failed";
    }
    return "None";
}

// --- Operations and handles --------------------------------------------------------------

void AddressableOperation::RunNow() {
    // The work runs at most once, whether the scheduler or a waiting caller gets here first.
    // running_ stops a nested call made from inside the work, which returns with the operation
    // still unfinished.
    if (isDone() || running_ || !work_) return;
    running_ = true;
    auto work = std::move(work_);
    work_ = nullptr;
    work(*this);
}

// Status and progress are set before Complete, so whatever Complete notifies already sees the
// final state. Fail keeps the same order and stores its error first.
void AddressableOperation::Succeed() {
    status_ = AsyncOperationStatus::Succeeded;
    SetProgress(1.0f);
    Complete();
}

void AddressableOperation::Fail(std::string error) {
    status_ = AsyncOperationStatus::Failed;
    error_ = std::move(error);
    SetProgress(1.0f);
    Complete();
}

const ResourceLocationList& AsyncOperationHandle::Locations() const {
    // The function returns a reference, so an invalid handle needs a list that outlives the call.
    static const ResourceLocationList empty;
    return IsValid() ? op_->locations() : empty;
}

Object* AsyncOperationHandle::WaitForCompletion() {
    if (!IsValid()) return nullptr;
    // Completing the work can run callbacks that release this operation; the local copy keeps it
    // alive until RunNow returns.
    auto keep = op_;
    keep->RunNow();
    return Result();
}

void AsyncOperationHandle::OnCompleted(std::function<void(const AsyncOperationHandle&)> callback) const {
    if (!IsValid() || !callback) return;
    // The callback may run after the caller's handle is gone, so it captures and receives a copy.
    AsyncOperationHandle self = *this;
    op_->OnCompleted([callback = std::move(callback), self](AsyncOperation&) { callback(self); });
}

Object* AsyncOperationHandle::Awaiter::await_resume() const {
    if (!valid || !op) throw AddressableError("the addressable operation handle is not valid");
    if (op->status() == AsyncOperationStatus::Failed) throw AddressableError(op->error());
    return op->result();
}

// --- The system's state ------------------------------------------------------------------

struct AddressablesState {
    bool initialized = false;
    // Set by Initialize. While it is true, EnsureInitialized keeps the catalog even if the content
    // folder changes.
    bool explicitRoot = false;
    std::filesystem::path root;
    AddressablesCatalog catalog;
    std::string catalogError;  // why the catalog could not be read, when it was read lazily
    // The owning index: an operation stays here until its last reference is released. cache and
    // byResult hold weak pointers so that they do not prolong its life.
    std::map<AddressableOperation*, std::shared_ptr<AddressableOperation>> live;
    // Keyed by catalog position and load type. Positions mean something only within one catalog,
    // so the map must be emptied before another is read.
    std::map<std::pair<int, std::string>, std::weak_ptr<AddressableOperation>> cache;
    // One object can be the result of several operations, for instance when two catalog entries
    // name the same file; the newest is last.
    std::map<Object*, std::vector<std::weak_ptr<AddressableOperation>>> byResult;
    std::map<Object*, std::shared_ptr<AddressableOperation>> instances;

    // The running engine's (Engine::Get): its catalog, operations and instances go with it.
    static AddressablesState& Get() { return Engine::Current().Get<AddressablesState>(); }

    void ReadCatalog(const std::filesystem::path& contentRoot) {
        // root is stored before the file is parsed. If Load throws, EnsureInitialized still finds
        // the folder unchanged next time and does not parse and log the same broken catalog on
        // every call.
        root = contentRoot;
        catalog = AddressablesCatalog();
        catalogError.clear();
        auto file = contentRoot / AddressablesCatalog::kFileName;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            Log::Warning("Addressables: no catalog at " + file.string() + "; there are no addressable assets");
        } else {
            catalog = AddressablesCatalog::Load(file);
        }
        initialized = true;
    }

    // Reads the catalog on first use, and again when the engine's content folder changed.
    void EnsureInitialized() {
        auto current = AssetDatabase::Instance().contentRoot();
        if (initialized && (explicitRoot || current == root)) return;
        try {
            ReleaseEverything();
            ReadCatalog(current);
        } catch (const ContentError& e) {
            initialized = true;
            catalogError = e.what();
            Log::Error(std::string("Addressables: the catalog cannot be used: ") + e.what());
        }
    }

    std::shared_ptr<AddressableOperation> NewOperation(std::string debugName) {
        auto op = std::make_shared<AddressableOperation>();
        op->debugName_ = std::move(debugName);
        live[op.get()] = op;
        return op;
    }

    static void Schedule(const std::shared_ptr<AddressableOperation>& op) {
        if (!Engine::HasCurrent()) {
            op->RunNow();
            return;
        }
        // The queued task holds a weak pointer, so an operation released before its turn is not
        // kept alive by the queue.
        std::weak_ptr<AddressableOperation> weak = op;
        Engine::Current().scheduler().Post([weak] {
            if (auto o = weak.lock()) o->RunNow();
        });
    }

    void FailLoad(AddressableOperation& op, std::string error) {
        if (op.cached_) {
            // A failed load is not shared: a later load of the key tries again.
            cache.erase({op.location_->index, op.loadType_});
            op.cached_ = false;
        }
        Log::Error(error);
        op.Fail(std::move(error));
    }

    void RunAssetLoad(AddressableOperation& op) {
        const ResourceLocation& loc = *op.location_;
        try {
            auto rec = AssetDatabase::Instance().Load(loc.internalId, op.loadType_);
            op.record_ = rec;
            op.result_ = Ref<Object>(rec->object());
            // Recorded before Succeed, because a completion callback may already call Release with
            // this object.
            byResult[rec->object()].push_back(live.at(&op));
            op.Succeed();
        } catch (const ContentError& e) {
            // The message below names the file already, so the bare problem is used when the error
            // concerns that same file.
            std::string problem = e.file() == loc.internalId ? e.problem() : e.what();
            FailLoad(op, "Addressables: cannot load the asset with the key '" + loc.primaryKey + "' from the file '" +
                             loc.internalId + "': " + problem);
        } catch (const std::exception& e) {
            FailLoad(op, "Addressables: cannot load the asset with the key '" + loc.primaryKey + "' from the file '" +
                             loc.internalId + "': " + e.what());
        }
    }

    void AddReference(const std::shared_ptr<AddressableOperation>& op) { ++op->refCount_; }

    // Drops one reference and tears the operation down on the last one. With a count of 2, the
    // first call leaves 1 and returns; the second reaches 0 and goes on. A call at 0 does nothing,
    // which lets ReleaseEverything release a template before its instance.
    void ReleaseReference(const std::shared_ptr<AddressableOperation>& op) {
        if (op->refCount_ <= 0) return;
        if (--op->refCount_ > 0) return;
        auto keep = op;
        ++op->version_;
        if (op->cached_) {
            auto key = std::make_pair(op->location_->index, op->loadType_);
            // The entry is erased only if it still points to this operation, since a newer load
            // may have taken the key.
            if (auto it = cache.find(key); it != cache.end() && it->second.lock() == op) cache.erase(it);
            op->cached_ = false;
        }
        for (auto it = byResult.begin(); it != byResult.end();) {
            auto& list = it->second;
            std::erase_if(list, [&](const std::weak_ptr<AddressableOperation>& w) {
                auto o = w.lock();
                return !o || o == op;
            });
            it = list.empty() ? byResult.erase(it) : std::next(it);
        }
        if (op->isInstance_) {
            for (auto it = instances.begin(); it != instances.end(); ++it) {
                if (it->second == op) {
                    instances.erase(it);
                    break;
                }
            }
            if (Object* inst = op->result_.get(); inst && Engine::HasCurrent()) Object::Destroy(inst);
        }
        // Moved out first and released last, once this operation has left every index; the
        // recursion may then tear down the template as well.
        auto dependency = std::move(op->dependency_);
        op->record_.reset();
        op->result_.reset();
        op->work_ = nullptr;
        // Whoever still awaits an operation released before it finished resumes with an error.
        if (!op->isDone()) op->Fail("the operation '" + op->debugName_ + "' was released before it completed");
        live.erase(op.get());
        if (dependency) ReleaseReference(dependency);
    }

    void ReleaseEverything() {
        // Starts again from begin() each time because one release can remove several entries: an
        // instance may take its template with it. Setting the count to 1 makes a single release
        // final, however many references were held.
        while (!live.empty()) {
            auto op = live.begin()->second;
            op->refCount_ = 1;
            ReleaseReference(op);
        }
        cache.clear();
        byResult.clear();
        instances.clear();
    }
};

// --- The facade ---------------------------------------------------------------------------

void Addressables::Initialize(const std::filesystem::path& contentRoot) {
    auto& s = AddressablesState::Get();
    s.ReleaseEverything();
    // Cleared before reading: if ReadCatalog throws to the caller, the next use tries the catalog
    // again.
    s.initialized = false;
    AssetDatabase::Instance().SetContentRoot(contentRoot);
    s.explicitRoot = true;
    s.ReadCatalog(contentRoot);
}

void Addressables::Shutdown() {
    if (!Engine::HasCurrent()) return;  // what an engine held went with it
    auto& s = AddressablesState::Get();
    s.ReleaseEverything();
    s.initialized = false;
    s.explicitRoot = false;
    s.catalog = AddressablesCatalog();
    s.catalogError.clear();
    AssetDatabase::Instance().SetContentRoot(std::nullopt);
}

bool Addressables::IsInitialized() { return AddressablesState::Get().initialized; }

const AddressablesCatalog& Addressables::Catalog() {
    auto& s = AddressablesState::Get();
    s.EnsureInitialized();
    return s.catalog;
}

AsyncOperationHandle Addressables::LoadAssetAsync(const std::string& key, const std::string& type) {
    auto& s = AddressablesState::Get();
    s.EnsureInitialized();
    std::shared_ptr<const ResourceLocation> location;
    std::string loadType;
    for (auto& loc : s.catalog.Locate(key, type)) {
        if (auto t = loc->LoadTypeFor(type)) {
            location = loc;
            loadType = *t;
            break;
        }
    }
    if (!location) {
        auto op = s.NewOperation("'" + key + "' (" + type + ")");
        std::string error = !s.catalogError.empty()
                                ? "Addressables: cannot load the key '" + key + "': " + s.catalogError
                                : "Addressables: no asset with the key '" + key + "' of the type " + type +
                                      " in the catalog '" + s.catalog.file() + "'";
        // A failed lookup is reported through the handle when the work runs, not thrown here, so
        // callers handle it like a failed load.
        op->work_ = [error](AddressableOperation& o) {
            Log::Error(error);
            o.Fail(error);
        };
        AddressablesState::Schedule(op);
        return AsyncOperationHandle(op);
    }

    // Uses the resolved type, not the requested one. If entry 3 is a Texture2D, asking for
    // "Object" or "Texture2D" gives the key {3, "Texture2D"} both times, and so one shared
    // operation.
    auto cacheKey = std::make_pair(location->index, loadType);
    if (auto it = s.cache.find(cacheKey); it != s.cache.end()) {
        auto op = it->second.lock();
        // A finished load whose asset has since been destroyed is not handed out again.
        bool stale = !op || op->refCount_ <= 0 || (op->isDone() && !op->result());
        if (!stale) {
            s.AddReference(op);
            return AsyncOperationHandle(op);
        }
        // The old operation gives up its claim on the key, so its later release leaves the new
        // entry alone.
        if (op) op->cached_ = false;
        s.cache.erase(it);
    }
    auto op = s.NewOperation(location->primaryKey + " (" + loadType + ")");
    op->location_ = location;
    op->loadType_ = loadType;
    op->cached_ = true;
    op->work_ = [](AddressableOperation& o) { AddressablesState::Get().RunAssetLoad(o); };
    // Stored before Schedule, which may run the work at once; a failure then finds the entry and
    // removes it.
    s.cache[cacheKey] = op;
    AddressablesState::Schedule(op);
    return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::LoadResourceLocationsAsync(const std::string& keyOrLabel, const std::string& type) {
    auto& s = AddressablesState::Get();
    s.EnsureInitialized();
    auto op = s.NewOperation("locations of '" + keyOrLabel + "'");
    op->locations_ = s.catalog.Locate(keyOrLabel, type);
    // Completes at once, even with an empty list: an unknown key succeeds with no locations. The
    // operation stays live until it is released.
    op->Succeed();
    return AsyncOperationHandle(op);
}

AssetHandle<GameObject> Addressables::InstantiateAsync(const std::string& key, Transform* parent, bool worldPositionStays) {
    auto& s = AddressablesState::Get();
    auto prefab = LoadAssetAsync(key, "GameObject");
    auto op = s.NewOperation("instance of '" + key + "'");
    op->isInstance_ = true;
    op->dependency_ = prefab.operation();  // the instance holds the template's reference
    Ref<Transform> parentRef(parent);
    op->work_ = [parentRef, worldPositionStays, key](AddressableOperation& o) {
        auto& st = AddressablesState::Get();
        auto dep = o.dependency_;
        // Runs the template's load now if it is still waiting, so the result does not depend on
        // the order in which the scheduler reaches the two operations.
        dep->RunNow();
        auto* tpl = dynamic_cast<GameObject*>(dep->result());
        if (dep->status() != AsyncOperationStatus::Succeeded || !tpl) {
            o.Fail("Addressables: cannot instantiate the key '" + key + "': " +
                   (dep->error().empty() ? std::string("its template is gone") : dep->error()));
            return;
        }
        try {
            GameObject* inst = Instantiate(tpl, parentRef.get(), worldPositionStays);
            o.result_ = Ref<Object>(inst);
            // Indexed before Succeed, so a completion callback can already pass the instance to
            // ReleaseInstance.
            st.instances[inst] = st.live.at(&o);
            o.Succeed();
        } catch (const std::exception& e) {
            std::string error = "Addressables: cannot instantiate the key '" + key + "': " + e.what();
            Log::Error(error);
            o.Fail(error);
        }
    };
    AddressablesState::Schedule(op);
    return AssetHandle<GameObject>(AsyncOperationHandle(op));
}

void Addressables::Release(Object* asset) {
    if (!asset) return;
    auto& s = AddressablesState::Get();
    if (auto it = s.byResult.find(asset); it != s.byResult.end()) {
        auto& list = it->second;
        // Searches from the newest load back and returns right after releasing, because
        // ReleaseReference may erase the list being walked.
        for (auto w = list.rbegin(); w != list.rend(); ++w) {
            auto op = w->lock();
            if (op && op->refCount_ > 0 && op->result() == asset) {
                s.ReleaseReference(op);
                return;
            }
        }
    }
    Log::Error("Addressables.Release: '" + asset->name() +
               "' was not loaded through the addressable asset system; nothing is released");
}

void Addressables::Release(const AsyncOperationHandle& handle) {
    if (!handle.IsValid()) {
        Log::Error("Addressables.Release: the handle '" + handle.DebugName() + "' is not valid (already released)");
        return;
    }
    AddressablesState::Get().ReleaseReference(handle.operation());
}

bool Addressables::ReleaseInstance(Object* instance) {
    if (!instance) return false;
    GameObject* go = dynamic_cast<GameObject*>(instance);
    // A component stands for its game object, so either can be passed in.
    if (!go)
        if (auto* c = dynamic_cast<Component*>(instance)) go = c->gameObject();
    auto& s = AddressablesState::Get();
    auto it = s.instances.find(go);
    if (!go || it == s.instances.end()) return false;
    auto op = it->second;
    s.instances.erase(it);
    if (op->result_ && Engine::HasCurrent()) Object::Destroy(op->result_.get());
    // The result is cleared so that ReleaseReference does not destroy the instance a second time;
    // the count of 1 then makes that call final and frees the template's reference.
    op->result_.reset();
    op->refCount_ = 1;
    s.ReleaseReference(op);
    return true;
}

int Addressables::ReferenceCount(const std::string& key) {
    int n = 0;
    for (auto& [ptr, op] : AddressablesState::Get().live)
        if (op->location_ && op->location_->primaryKey == key) n += op->refCount_;
    return n;
}

size_t Addressables::OperationCount() { return AddressablesState::Get().live.size(); }

}  // namespace engine
