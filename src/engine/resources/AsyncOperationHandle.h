#pragma once
// Handles of addressable operations: an asset load, a location lookup or an instantiation.
// A handle stays valid until the operation's last reference is released; copies of a handle
// share that reference (each load call adds one, each release gives one back).
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/AsyncOperation.h"
#include "engine/resources/AddressablesCatalog.h"
#include "engine/resources/Asset.h"

namespace engine {

class AssetRecord;

enum class AsyncOperationStatus { None, Succeeded, Failed };
const char* ToString(AsyncOperationStatus status);

// The error that an awaited addressable operation fails with.
class AddressableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AddressableOperation : public AsyncOperation {
public:
    AsyncOperationStatus status() const { return status_; }
    const std::string& error() const { return error_; }
    Object* result() const { return result_.get(); }
    const ResourceLocationList& locations() const { return locations_; }
    int referenceCount() const { return refCount_; }
    int version() const { return version_; }
    const std::string& debugName() const { return debugName_; }

    // Runs the operation's work now if it has not run yet (synchronous completion).
    void RunNow();

private:
    friend class Addressables;
    friend struct AddressablesState;
    void Succeed();
    void Fail(std::string error);

    AsyncOperationStatus status_ = AsyncOperationStatus::None;
    std::string error_;
    std::string debugName_;
    int refCount_ = 1;
    int version_ = 0;
    bool running_ = false;
    std::function<void(AddressableOperation&)> work_;
    // What the operation holds: the loaded asset's record, or the operation it builds on.
    std::shared_ptr<AssetRecord> record_;
    std::shared_ptr<AddressableOperation> dependency_;
    Ref<Object> result_;
    ResourceLocationList locations_;
    std::shared_ptr<const ResourceLocation> location_;  // asset loads: where the asset is
    std::string loadType_;                              // asset loads: the type it is loaded as
    bool cached_ = false;                               // shared by later loads of the same key and type
    bool isInstance_ = false;
};

class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<AddressableOperation> op)
        : op_(std::move(op)), version_(op_ ? op_->version() : 0) {}

    bool IsValid() const { return op_ && op_->version() == version_ && op_->referenceCount() > 0; }
    bool IsDone() const { return IsValid() && op_->isDone(); }
    AsyncOperationStatus Status() const { return IsValid() ? op_->status() : AsyncOperationStatus::None; }
    float PercentComplete() const { return IsValid() ? op_->progress() : 0.0f; }
    Object* Result() const { return IsValid() ? op_->result() : nullptr; }
    template <class T>
    T* ResultAs() const {
        return dynamic_cast<T*>(Result());
    }
    // The locations found by a lookup (empty for other operations).
    const ResourceLocationList& Locations() const;
    // The error of a failed operation, empty otherwise.
    std::string OperationException() const { return IsValid() ? op_->error() : std::string(); }
    std::string DebugName() const { return op_ ? op_->debugName() : std::string(); }
    int ReferenceCount() const { return IsValid() ? op_->referenceCount() : 0; }

    // Completes the operation now and gives its result (null when it failed).
    Object* WaitForCompletion();
    // Called once when the operation completes (at once when it already has).
    void OnCompleted(std::function<void(const AsyncOperationHandle&)> callback) const;

    const std::shared_ptr<AddressableOperation>& operation() const { return op_; }
    bool operator==(const AsyncOperationHandle& o) const { return op_ == o.op_ && version_ == o.version_; }

    // co_await gives the result, or throws AddressableError when the operation failed.
    struct Awaiter {
        std::shared_ptr<AddressableOperation> op;
        bool valid;
        bool await_ready() const noexcept { return !valid || op->isDone(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            AsyncOperation::Awaiter{op}.await_suspend(h);
        }
        Object* await_resume() const;
    };
    Awaiter operator co_await() const { return Awaiter{op_, IsValid()}; }

private:
    std::shared_ptr<AddressableOperation> op_;
    int version_ = 0;
};

// A handle whose result is a T.
template <class T>
class AssetHandle : public AsyncOperationHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(AsyncOperationHandle h) : AsyncOperationHandle(std::move(h)) {}
    T* Result() const { return ResultAs<T>(); }
    T* WaitForCompletion() { return dynamic_cast<T*>(AsyncOperationHandle::WaitForCompletion()); }

    struct TypedAwaiter : Awaiter {
        T* await_resume() const { return dynamic_cast<T*>(Awaiter::await_resume()); }
    };
    TypedAwaiter operator co_await() const { return TypedAwaiter{AsyncOperationHandle::operator co_await()}; }
};

}  // namespace engine
