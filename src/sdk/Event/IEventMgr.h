#pragma once
// What an analytics backend offers: named events with parameters, the player's identity and
// user properties.
#include <string>
#include <vector>

#include "sdk/Event/EventParams.h"

namespace ZavSDK::Scripts::Event::Mgr {

class IEventMgr {
public:
    virtual ~IEventMgr() = default;
    virtual void Init() = 0;
    // `map` may be null (no parameters).
    virtual void LogEvent(const std::string& eventName, const EventParamMap* map) = 0;
    // Parameters as a ready JSON text, passed on unchanged.
    virtual void LogEvent(const std::string& eventName, const std::string& paramText) = 0;
    virtual void SetSuperProperties(const std::string& jsonStr) = 0;
    virtual void Login(const std::string& userId) = 0;
    virtual void Logout() = 0;
    virtual void Identify(const std::string& userId) = 0;
    virtual void user_set(const std::string& key, const EventValue& value) = 0;
    virtual void user_setOnce(const std::string& key, const EventValue& value) = 0;
    virtual void user_add(const std::string& key, float value) = 0;
    virtual void user_append(const std::string& key, const EventValue& value) = 0;
    virtual void user_unset(const std::vector<std::string>& keys) = 0;
    virtual void user_delete() = 0;
};

}  // namespace ZavSDK::Scripts::Event::Mgr
