#pragma once
// The launcher scene's controller. On its first frame it puts up the launch view (which runs the
// launch itself) and, without waiting for the launch, initialises the configuration and then the
// player data tables, logging how long the configuration took. The launch does not wait for
// either.
//
// The configuration reads the newest local copy of each document, so it starts once the launch
// view has read the asset lists: before that, a document patched at an earlier launch would be
// taken for the packaged one until the next update arrived.
#include "engine/async/Routine.h"
#include "engine/core/Component.h"

class SceneLauncher : public engine::Behaviour {
public:
    // Instantiates the launch view template and hands it to the UI manager's launch canvas.
    // Throws when the template does not load or there is no UI manager.
    static void OpenLaunchView();
    // ">>> Config Load Use Time:" and the seconds in their shortest form ("0.25").
    static std::string ConfigTimeLine(float seconds);

protected:
    void Start() override { StartCoroutine(Run()); }

private:
    engine::Routine Run();
};
