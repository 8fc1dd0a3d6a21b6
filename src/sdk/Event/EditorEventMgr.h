/*
 * Offers the same interface as the Android implementation, so callers going through EventMgr need
 * no change when events are only logged.
 */
#pragma once
// Analytics in the editor: nothing leaves the process; every call writes one SDK log line.
#include "sdk/Event/IEventMgr.h"

namespace ZavSDK::Scripts::Event::Mgr {

class EditorEventMgr final : public IEventMgr {
public:
    void Init() override;
    // A null map is allowed and logged as "{}"; a map that cannot be serialised is logged with an
    // error text in place of its parameters.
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
    // Only the first key appears in the log, however many are passed.
    void user_unset(const std::vector<std::string>& keys) override;
    void user_delete() override;
};

}  // namespace ZavSDK::Scripts::Event::Mgr
