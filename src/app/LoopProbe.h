#pragma once
// A behaviour of the built-in launcher scene that shows the frame loop is alive: it logs when
// it starts, a heartbeat every `heartbeatFrames` frames, and the frame count when the game quits.
// With `startSdk` it also starts the native SDK bridge at Awake and turns logged errors into
// analytics error events, as the launcher's game manager does, so a plain run exercises the
// real call path to the native side. With `checkUpdate` it brings the patch layer up to date
// with the asset server at start, as the launch view does, and logs how the check ended.
#include "engine/async/Routine.h"
#include "engine/core/Component.h"

namespace app {

class LoopProbe : public engine::Behaviour {
public:
    int heartbeatFrames = 60;
    // Quits the application after this many frames; 0 keeps running.
    int quitAfterFrames = 0;
    bool startSdk = false;
    bool checkUpdate = false;

    template <class V>
    void Fields(V& v) {
        v("heartbeatFrames", heartbeatFrames);
        v("quitAfterFrames", quitAfterFrames);
        v("startSdk", startSdk);
        v("checkUpdate", checkUpdate);
    }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    int framesSeen() const { return frames_; }

private:
    engine::Routine RunUpdateCheck();

    int frames_ = 0;
    int logHook_ = 0;
};

}  // namespace app
