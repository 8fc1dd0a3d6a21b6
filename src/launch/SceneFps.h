#pragma once
// The shooting scene's controller. Its logic is the Lua module `luafile` ("FpsScene"), required
// through the Lua service when the controller is created; it forwards every frame to the
// module's update and the scene's end to its destroy, then unloads the module.
//
// It also watches the frame rate (the FrameRateMonitor on its object): after more than 10 seconds
// since it started or since its last step, an average of 44 frames per second or less lowers the
// render resolution one step, to 0.9 to the power of the step times the size at creation (at most
// five steps, never back up while the scene runs), and every 10 seconds it reports the average
// frame rate to analytics. Leaving the scene restores the size at creation.
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "launch/LuaDelegates.h"
#include "launch/ScriptCall.h"

namespace engine {
class FrameRateMonitor;
}

class SceneFps : public engine::Behaviour {
public:
    static constexpr int MAX_RESOLUTION_LV = 5;
    static constexpr float STEP_SECONDS = 10.0f;
    static constexpr int LOW_FPS = 44;
    static constexpr float RESOLUTION_FACTOR = 0.9f;

    std::string luafile = "FpsScene";
    engine::Ref<engine::FrameRateMonitor> fpsMonitor;
    int defScreenWidth = 0;
    int defScreenHeight = 0;
    int resolutionLv = 0;
    float plotTime = 0;
    float logFPSTime = 0;

    engine::lua::Table self;
    engine::lua::Function update;
    UpdateDelegate updateDelegate;
    engine::lua::Function destroy;
    DestroyDelegate destroyDelegate;
    bool isQuit = false;

    // Back to the size at creation, full screen.
    void ResetResolution();

    template <class V>
    void Fields(V& v) {
        v("luafile", luafile);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void SetResolution(float factor);
    ScriptCall _updateCall;
    ScriptCall _destroyCall;
};
