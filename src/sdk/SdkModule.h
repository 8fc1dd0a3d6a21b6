#pragma once

// Registers the SDK layer's component types (NativeReceiver, so a scene may place one) with
// the engine. Called once at player start-up; calling it again is harmless.
void RegisterSdkModule();
