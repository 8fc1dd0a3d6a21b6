/*
 * Turns GlobalVariable::resultOperateState into a source scene name and a view path, reports the
 * change and opens the view; the state is only read here.
 */
#include "launch/SceneHome.h"

#include <stdexcept>

#include "launch/GlobalVariable.h"
#include "launch/UIManager.h"
#include "launch/analytics/EventManager.h"

void SceneHome::SelectOpenPanel() {
    const char* from = nullptr;
    const char* view = nullptr;
    switch (GlobalVariable::resultOperateState) {
        case 0: from = "launcher", view = HOME_PANEL; break;
        case 1: from = "fps", view = MISSION_SELECTION_PANEL; break;
        case 3: from = "fps", view = ARMORY_PANEL; break;
        default: return;
    }
    // Reported first, so the change is recorded even when the missing UIManager makes this throw.
    EventManager::INSTANCE.LogSceneChange(from, "home");
    UIManager* ui = UIManager::Instance();
    if (!ui) throw std::runtime_error("SceneHome: there is no UIManager; the game starts from the scene GameLauncher");
    ui->OpenView(view);
}
