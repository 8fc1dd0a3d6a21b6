#pragma once
// Start-up registration of the SDK layer.
namespace engine::lua {
class Registry;
}

// Registers the SDK layer's component types (NativeReceiver, so a scene may place one) and
// adds RegisterSdkLua to the Lua registrations. Called once at player start-up; calling it
// again is harmless.
void RegisterSdkModule();

// The SDK layer's registration file (sdk_lua.cpp): EventMgr for the scripts.
void RegisterSdkLua(engine::lua::Registry& r);
