#pragma once
// The home scene's controller: on its first frame it opens the first view of the scripts' UI,
// chosen by how the player arrived (GlobalVariable.resultOperateState):
//   0 from the launcher         "launcher" -> "home"   UI/Panels/HomePanel
//   1 back from a level         "fps" -> "home"        UI/Panels/MissionSelectionPanel
//   3 to the armory after one   "fps" -> "home"        UI/Panels/DemoArmoryPanel
//   any other value             nothing is reported and nothing opens
#include "engine/core/Component.h"

class SceneHome : public engine::Behaviour {
public:
    static constexpr const char* HOME_PANEL = "UI/Panels/HomePanel";
    static constexpr const char* MISSION_SELECTION_PANEL = "UI/Panels/MissionSelectionPanel";
    static constexpr const char* ARMORY_PANEL = "UI/Panels/DemoArmoryPanel";

    void SelectOpenPanel();

protected:
    void Start() override { SelectOpenPanel(); }
};
