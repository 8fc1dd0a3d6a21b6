/*
 * Answers each analytics call by formatting its arguments into a line for ZavLogger, with no
 * native call and no stored state, so calls may come in any order and Init is not required first.
 * Parameter maps go through ParamText, which turns them into JSON or, failing that, into an error
 * text; single values go through EventValue::ToText.
 */
#include "sdk/Event/EditorEventMgr.h"

#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::Event::Mgr {

using Utils::LibraryJsonUtil;
using Utils::OrderedJson;
using Utils::ZavLogger;

namespace {
// Gives the text to log for a map and handles serialisation failures itself, so a bad parameter
// does not stop the caller. A null map and an empty one both give "{}".
std::string ParamText(const EventParamMap* map) {
    if (!map || map->empty()) return "{}";
    try {
        // The conversion runs the map's to_json, which keeps insertion order and throws if a value
        // has no JSON form.
        OrderedJson tree = *map;
        return LibraryJsonUtil::INSTANCE.ToString(tree);
    } catch (const std::exception& e) {
        // The error takes the place of the parameters in the log line, so the event name is still
        // reported.
        return Utils::Format("SerializeObject To paramStr Error : {0}", e.what());
    }
}
}  // namespace

void EditorEventMgr::Init() { ZavLogger::Log("ZavSDK EditorEventMgr ===> Init"); }

void EditorEventMgr::LogEvent(const std::string& eventName, const EventParamMap* map) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> LogEvent: eventName = {0}, msg = {1}", eventName, ParamText(map));
}

// The text is logged as given; it is not parsed or checked as JSON.
void EditorEventMgr::LogEvent(const std::string& eventName, const std::string& paramText) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> LogEvent: eventName = {0}, msg = {1}", eventName, paramText);
}

void EditorEventMgr::SetSuperProperties(const std::string& jsonStr) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> SetEventUserProperty: jsonStr = {0}", jsonStr);
}

void EditorEventMgr::Login(const std::string& userId) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> Login: userId = {0}", userId);
}

void EditorEventMgr::Logout() { ZavLogger::Log("ZavSDK EditorEventMgr ===> Logout"); }

void EditorEventMgr::Identify(const std::string& userId) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> Identify: userId = {0}", userId);
}

void EditorEventMgr::user_set(const std::string& key, const EventValue& value) {
    // ToText rather than JSON: a value with no JSON form is shown by its kind instead of throwing.
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> user_set: key = {0},value = {1}", key, value.ToText());
}

void EditorEventMgr::user_setOnce(const std::string& key, const EventValue& value) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> user_setOnce: key = {0},value = {1}", key, value.ToText());
}

void EditorEventMgr::user_add(const std::string& key, float value) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> user_add: key = {0},value = {1}", key, value);
}

void EditorEventMgr::user_append(const std::string& key, const EventValue& value) {
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> user_append: key = {0},value = {1}", key, value.ToText());
}

void EditorEventMgr::user_unset(const std::vector<std::string>& keys) {
    // The line names the first key; with no key at all it names none.
    ZavLogger::LogFormat("ZavSDK EditorEventMgr ===> user_unset: key = {0}", keys.empty() ? std::string() : keys.front());
}

// Logged as a warning, unlike the other calls, so that a delete stands out.
void EditorEventMgr::user_delete() { ZavLogger::LogWarning("ZavSDK EditorEventMgr ===> user_delete!!!!!!!"); }

}  // namespace ZavSDK::Scripts::Event::Mgr
