#pragma once
// Analytics through the native event class "com.zav.zav_library.event.EventHelper": each call
// becomes one native call, maps serialised to JSON.
#include <memory>

#include "engine/device/JavaClass.h"
#include "sdk/Event/IEventMgr.h"

namespace ZavSDK::Scripts::Event::Mgr {

class AndroidEventMgr final : public IEventMgr {
public:
    static constexpr const char* CLASS_NAME = "com.zav.zav_library.event.EventHelper";
    // The Java class, made once.
    static const engine::JavaClass& JC();

    void Init() override;
    void LogEvent(const std::string& eventName, const EventParamMap* map) override;
    void LogEvent(const std::string& eventName, const std::string& paramText) override;
    void SetSuperProperties(const std::string& jsonStr) override;
    void Login(const std::string& userId) override;
    void Logout() override;
    void Identify(const std::string& userId) override;
    void user_set(const std::string& key, const EventValue& value) override;
    void user_setOnce(const std::string& key, const EventValue& value) override;
    void user_add(const std::string& key, float value) override;
    void user_append(const std::string& key, const EventValue& value) override;
    void user_unset(const std::vector<std::string>& keys) override;
    void user_delete() override;
};

}  // namespace ZavSDK::Scripts::Event::Mgr
