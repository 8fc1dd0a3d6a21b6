#pragma once

// Registers the SDK test panel (ZavSdkDemo) and the UI controls its scene uses (Button, Text)
// with the engine, so `vantage run --scene ZavSdkDemo` can open the panel. Called once at
// player start-up; calling it again is harmless.
void RegisterSdkDemoModule();
