#pragma once
// The game's way to the publisher's analytics service: a thin facade over the platform
// implementation (AndroidEventMgr in the device build, EditorEventMgr in the editor build).
// Nothing is returned and nothing is thrown to callers.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LifeToken.h"
#include "sdk/Event/IEventMgr.h"

namespace ZavSDK::Scripts::Event::Mgr {

class EventMgr {
public:
    static EventMgr INSTANCE;
    // The platform implementation, chosen by the build (VANTAGE_SDK_PLATFORM).
    static std::shared_ptr<IEventMgr> EVENT_MGR;
    static std::shared_ptr<IEventMgr> MakePlatformEventMgr();
    // The platform implementation made anew, and a new lifetime for INSTANCE (one of the
    // process-wide resets, util/ProcessWide.h).
    static void ResetForNewProcess();

    // Ends with a process-wide reset (util/ProcessWide.h): a script's handle to INSTANCE taken
    // before it then reads as destroyed.
    engine::LifeToken lifeToken;

    void Init();
    void LogEvent(const std::string& eventName, const EventParamMap* map = nullptr);
    void LogEvent(const std::string& eventName, const EventParamMap& map) { LogEvent(eventName, &map); }
    void LogEvent(const std::string& eventName, const std::string& paramText);
    void LogEvent(const std::string& eventName, const char* paramText) { LogEvent(eventName, std::string(paramText)); }
    void SetSuperProperties(const std::string& jsonStr);
    void Login(const std::string& userId);
    void Logout();
    void Identify(const std::string& userId);
    void user_set(const std::string& key, const EventValue& value);
    void user_setOnce(const std::string& key, const EventValue& value);
    void user_add(const std::string& key, float value);
    void user_append(const std::string& key, const EventValue& value);
    void user_unset(const std::vector<std::string>& keys);
    void user_delete();

private:
    static std::shared_ptr<IEventMgr> Mgr();
};

}  // namespace ZavSDK::Scripts::Event::Mgr
