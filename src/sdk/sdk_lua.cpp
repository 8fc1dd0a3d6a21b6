// The SDK layer's classes for the scripts: the analytics manager with its single instance and
// every operation (see docs/lua-binding.md).
#include "engine/lua/Binder.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Demo/ZavSdkDemo.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/Event/LuaEventParams.h"
#include "sdk/SdkModule.h"

namespace lua = engine::lua;

void RegisterSdkLua(lua::Registry& r) {
    using ZavSDK::Scripts::Event::ParamsFromLua;
    using ZavSDK::Scripts::Event::ValueFromLua;
    using ZavSDK::Scripts::Event::Mgr::EventMgr;

    r.Class<EventMgr>("EventMgr")
        .StaticProperty("INSTANCE", [] { return &EventMgr::INSTANCE; })
        .Method("Init", &EventMgr::Init)
        .Method("LogEvent", [](EventMgr& m, std::string name) { m.LogEvent(name); }, lua::Names{"eventName"})
        // A table of parameters, a ready JSON text, or nil for none.
        .Method("LogEvent",
                [](EventMgr& m, std::string name, lua::Value params) {
                    if (params.isTable()) {
                        auto map = ParamsFromLua(params.As<lua::Table>());
                        m.LogEvent(name, map);
                    } else if (params.type() == LUA_TSTRING || params.type() == LUA_TNUMBER) {
                        m.LogEvent(name, params.As<std::string>());
                    } else {
                        m.LogEvent(name);
                    }
                },
                lua::Names{"eventName", "msg"})
        .Method("SetSuperProperties", &EventMgr::SetSuperProperties, lua::Names{"jsonStr"})
        .Method("Login", &EventMgr::Login, lua::Names{"userId"})
        .Method("Logout", &EventMgr::Logout)
        .Method("Identify", &EventMgr::Identify, lua::Names{"userId"})
        .Method("user_set", [](EventMgr& m, std::string key, lua::Value v) { m.user_set(key, ValueFromLua(v)); },
                lua::Names{"key", "value"})
        .Method("user_setOnce", [](EventMgr& m, std::string key, lua::Value v) { m.user_setOnce(key, ValueFromLua(v)); },
                lua::Names{"key", "value"})
        .Method("user_add", &EventMgr::user_add, lua::Names{"key", "value"})
        .Method("user_append", [](EventMgr& m, std::string key, lua::Value v) { m.user_append(key, ValueFromLua(v)); },
                lua::Names{"key", "value"})
        // Keys as separate arguments, or one sequence of keys.
        .Method("user_unset",
                [](EventMgr& m, lua::Args args) {
                    std::vector<std::string> keys;
                    for (int i = 0; i < args.size(); ++i) {
                        lua::Value v = args.At(i);
                        if (v.isTable())
                            for (auto& k : v.As<lua::Table>().Values()) keys.push_back(k.As<std::string>());
                        else keys.push_back(v.As<std::string>());
                    }
                    m.user_unset(keys);
                },
                lua::Names{"keys"})
        .Method("user_delete", &EventMgr::user_delete);
    r.Class<ZavSDK::Scripts::Common::NativeReceiver, engine::Behaviour>("NativeReceiver");
    r.Class<ZavSDK::Demo::ZavSdkDemo, engine::Behaviour>("ZavSdkDemo").Fields();
}
