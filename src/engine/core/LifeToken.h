#pragma once
// The lifetime of an object that is not an engine object, for handles that may outlive it (a
// script's handle to a service): a member that reads as ended once its owner is destroyed.
//
//   class AssetService { public: engine::LifeToken lifeToken; ... };
//
// A copy of the owner gets a lifetime of its own; the Lua binder pushes a class with this
// member together with its token, so a script touching it after it ended gets the same
// "destroyed" error as for an engine object.
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class LifeToken {
public:
    LifeToken() : life_(std::make_shared<ObjectLife>()) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() { life_->alive = false; }

    // Ends this lifetime and starts a new one, for an owner that outlives a reset of what it
    // stands for (a class-wide INSTANCE made fresh): handles taken before read as destroyed,
    // handles taken after reach the owner as it is now.
    void Renew() {
        life_->alive = false;
        life_ = std::make_shared<ObjectLife>();
    }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
