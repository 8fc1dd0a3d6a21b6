#pragma once
// Base of everything the engine owns (scene objects and their components), and Ref<T>:
// the reference everyone else holds, which reads as null once its object is destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every Ref to it; outlives the object.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const { return name_; }
    virtual void set_name(std::string n) { name_ = std::move(n); }
    // True once Destroy has been asked for (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    bool IsDead() const { return !life_->alive; }

    // Destroy at the end of the frame, or after `delaySeconds` of game time.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* obj);
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class Engine;
    friend class GameObject;
    // Runs the object's own teardown; the caller frees the memory.
    virtual void DestroyNow() = 0;
    void MarkDead() { life_->alive = false; }

    std::string name_;
    bool destroyRequested_ = false;

private:
    std::shared_ptr<ObjectLife> life_;
    int instanceId_;
};

// A reference that reads as null after its object is destroyed. Copyable, comparable,
// never dangling.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : ptr_(obj) {
        if (obj) life_ = obj->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // True for a reference that once pointed at an object, now destroyed.
    bool destroyed() const { return life_ && !life_->alive; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
