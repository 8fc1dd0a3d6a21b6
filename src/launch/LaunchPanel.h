#pragma once
// The launch view: a progress bar with its percentage. On its first frame it stretches over its
// canvas, reports itself open and starts the launch: the three asset lists are read, the update
// check starts in the background, the battle preload fills the bar, then the Lua binding layer's
// start-up fills it again (its handle shows from 7 percent); once the layer is ready and the
// update check has finished, the start module runs, the game switches to "Home" and the view
// removes itself 50 milliseconds later (reporting itself closed).
//
// Beyond the bare sequence:
// - The wait for the update check is limited by the setting "update-wait" (seconds of real
//   time, default 60, longer than a transfer's timeout so that a server that answers gets its
//   turn); a check that gives up ends the wait at once. Either way one warning is logged and
//   the launch goes on with the layers on disk. An update that arrives later is still saved; its
//   scripts run from the next launch.
// - A second launch in the same process (GameManager.GoLauncher from the scripts) runs the
//   launch events and the update check again; the battle preload that returns at once without
//   progress counts as complete, and the Lua binding layer and the start module, which start
//   once per process, are not started again: the launch goes on to "Home" with the same scripts.
// - An exception ends the launch where it stands: it is logged with its stack (and so reaches
//   analytics through the game manager's log hooks), the view stays, and the launch report names
//   the step that failed.
#include <memory>
#include <string>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}  // namespace engine

class LaunchPanel : public engine::Behaviour {
public:
    static constexpr const char* TEMPLATE_KEY = "Assets/FPS/Res/UI/Panels/LaunchPanel.prefab";
    // The setting that limits the wait for the update check, in seconds of real time.
    static constexpr const char* UPDATE_WAIT_SETTING = "update-wait";
    static constexpr double DEFAULT_UPDATE_WAIT_SECONDS = 60.0;
    // How long the view stays after the switch to "Home", in milliseconds.
    static constexpr int REMOVE_DELAY_MS = 50;

    engine::Ref<engine::Slider> Slider;
    engine::Ref<engine::Text> ProgressText;
    engine::Ref<engine::GameObject> HandleImage;
    engine::Ref<engine::Text> DescText;

    template <class V>
    void Fields(V& v) {
        v("Slider", Slider);
        v("ProgressText", ProgressText);
        v("HandleImage", HandleImage);
        v("DescText", DescText);
    }

    // The update check's progress counts as complete once it rounds to 1.00 (0.996 does, 0.994
    // does not).
    static bool IsUpdateComplete(float progress);
    // The bar's text for a value: the value times 100 in the shortest form that reads back as
    // the same 32-bit float, then "%" ("45.67%", "100%").
    static std::string PercentText(float sliderValue);
    // The update wait from the engine's settings, in seconds (a bad value warns and gives the
    // default).
    static double UpdateWaitSeconds();

    // The Lua start-up's progress in whole percent: the bar and its text; the handle shows from 7.
    void OnLuaProgress(int percent);
    bool completed() const { return _flags->completed; }
    // Whether the launch under way has read the three asset lists (the launcher start waits for
    // it before it loads the configuration, which reads the newest local copy of each document).
    static bool AssetListsRead() { return _assetListsRead; }
    bool preloadCompleted() const { return _flags->preloadCompleted; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The two flags of one launch, shared with the callbacks of the update check and the preload
    // (which may outlive the view).
    struct Flags {
        bool completed = false;
        bool preloadCompleted = false;
    };

    engine::Routine Launch();
    engine::Routine AfterLuaReady();
    // Whether the wait for the update check is over (it completed, gave up, or the limit passed
    // since `start`); records how it ended and warns when the launch goes on without it.
    bool UpdateWaitOver(double start, double limit);
    void ResetBar();
    void SetBar(float value);
    // Logs an exception that ended the launch at `stage`, with its stack, and records it.
    static void Fail(const std::string& stage, std::exception_ptr error);

    static inline bool _assetListsRead = false;
    std::shared_ptr<Flags> _flags = std::make_shared<Flags>();
    std::unique_ptr<engine::Task<void>> _updateCheck;
    std::unique_ptr<engine::Task<void>> _preload;
    bool _opened = false;
};
