#include "sdk/Event/AndroidEventMgr.h"

#include "sdk/Utils/JsonUtil.h"

namespace ZavSDK::Scripts::Event::Mgr {

using Utils::JsonUtil;

namespace {
// The JSON of a map holding only key -> value (what the user-property calls send).
std::string OneEntry(const std::string& key, const EventValue& value) {
    EventParamMap map;
    map.Set(key, value);
    return JsonUtil::ToString(map);
}
}  // namespace

const engine::JavaClass& AndroidEventMgr::JC() {
    static const engine::JavaClass jc(CLASS_NAME);
    return jc;
}

void AndroidEventMgr::Init() { JC().CallStatic("Init"); }

void AndroidEventMgr::LogEvent(const std::string& eventName, const EventParamMap* map) {
    // A map that cannot be serialised is logged by JsonUtil and the event still goes out,
    // with the empty text in place of its parameters.
    std::string params = map ? JsonUtil::ToString(*map) : std::string("{}");
    JC().CallStatic("LogEvent", eventName, params);
}

void AndroidEventMgr::LogEvent(const std::string& eventName, const std::string& paramText) {
    JC().CallStatic("LogEvent", eventName, paramText);
}

void AndroidEventMgr::SetSuperProperties(const std::string& jsonStr) { JC().CallStatic("SetEventUserProperty", jsonStr); }
void AndroidEventMgr::Login(const std::string& userId) { JC().CallStatic("Login", userId); }
void AndroidEventMgr::Logout() { JC().CallStatic("Logout"); }
void AndroidEventMgr::Identify(const std::string& userId) { JC().CallStatic("Identify", userId); }

void AndroidEventMgr::user_set(const std::string& key, const EventValue& value) {
    JC().CallStatic("user_set", OneEntry(key, value));
}
void AndroidEventMgr::user_setOnce(const std::string& key, const EventValue& value) {
    JC().CallStatic("user_setOnce", OneEntry(key, value));
}
void AndroidEventMgr::user_add(const std::string& key, float value) { JC().CallStatic("user_add", key, value); }
void AndroidEventMgr::user_append(const std::string& key, const EventValue& value) {
    JC().CallStatic("user_append", OneEntry(key, value));
}
void AndroidEventMgr::user_unset(const std::vector<std::string>& keys) {
    (void)JC().CallStatic<std::string>("user_unset", keys);  // the native answer means nothing here
}
void AndroidEventMgr::user_delete() { JC().CallStatic("user_delete"); }

}  // namespace ZavSDK::Scripts::Event::Mgr
