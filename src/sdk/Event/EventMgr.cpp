/*
 * Forwards analytics calls to one shared backend, picked at compile time and held in EVENT_MGR.
 * Calls fetch it through Mgr(), which fills an empty slot first, so the forwarders need no null
 * check. A reset swaps in a fresh backend while INSTANCE stays the same object.
 */
#include "sdk/Event/EventMgr.h"

#include "sdk/Event/AndroidEventMgr.h"
#include "sdk/Event/EditorEventMgr.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::Event::Mgr {

std::shared_ptr<IEventMgr> EventMgr::MakePlatformEventMgr() {
#ifdef VANTAGE_SDK_PLATFORM_ANDROID
    return std::make_shared<AndroidEventMgr>();
#else
    // The editor logs; an iOS build has no native event bridge in this code base and logs too.
    return std::make_shared<EditorEventMgr>();
#endif
}

EventMgr EventMgr::INSTANCE;
std::shared_ptr<IEventMgr> EventMgr::EVENT_MGR = EventMgr::MakePlatformEventMgr();

void EventMgr::ResetForNewProcess() {
    // The new backend is not initialised here; Init() has to be called again to reach it.
    EVENT_MGR = MakePlatformEventMgr();
    INSTANCE.lifeToken.Renew();
}

// Returns an owning copy, so a backend replaced in EVENT_MGR during a call lives until that call
// ends.
std::shared_ptr<IEventMgr> EventMgr::Mgr() {
    auto mgr = EVENT_MGR;
    return mgr ? mgr : (EVENT_MGR = MakePlatformEventMgr());
}

void EventMgr::Init() { Mgr()->Init(); }
// A null map passes through unchanged; the Android backend, for one, sends it as "{}".
void EventMgr::LogEvent(const std::string& eventName, const EventParamMap* map) { Mgr()->LogEvent(eventName, map); }
void EventMgr::LogEvent(const std::string& eventName, const std::string& paramText) {
    Mgr()->LogEvent(eventName, paramText);
}
void EventMgr::SetSuperProperties(const std::string& jsonStr) { Mgr()->SetSuperProperties(jsonStr); }
void EventMgr::Login(const std::string& userId) { Mgr()->Login(userId); }
void EventMgr::Logout() { Mgr()->Logout(); }
void EventMgr::Identify(const std::string& userId) { Mgr()->Identify(userId); }
void EventMgr::user_set(const std::string& key, const EventValue& value) { Mgr()->user_set(key, value); }
void EventMgr::user_setOnce(const std::string& key, const EventValue& value) { Mgr()->user_setOnce(key, value); }
void EventMgr::user_add(const std::string& key, float value) { Mgr()->user_add(key, value); }
void EventMgr::user_append(const std::string& key, const EventValue& value) { Mgr()->user_append(key, value); }
void EventMgr::user_unset(const std::vector<std::string>& keys) { Mgr()->user_unset(keys); }
void EventMgr::user_delete() { Mgr()->user_delete(); }

}  // namespace ZavSDK::Scripts::Event::Mgr

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register(
    "EventMgr", &ZavSDK::Scripts::Event::Mgr::EventMgr::ResetForNewProcess);
}  // namespace
