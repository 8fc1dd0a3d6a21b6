#pragma once
// The launcher scene's controller. On its first frame it puts up the launch view (which runs the
// launch itself) and, without waiting for it, initialises the configuration and then the player
// data tables. Both routines run side by side; neither waits for the other.
#include "engine/async/Routine.h"
#include "engine/core/Component.h"

class SceneLauncher : public engine::Behaviour {
public:
    // Instantiates the launch view template and hands it to the UI manager's launch canvas.
    // Throws when the template does not load or there is no UI manager.
    static void OpenLaunchView();

protected:
    void Start() override { StartCoroutine(Run()); }

private:
    engine::Routine Run();
};
