#include "launch/SceneLauncher.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "launch/LaunchPanel.h"
#include "launch/LaunchReport.h"
#include "launch/UIManager.h"
#include "util/script/ExtendFunction.h"

void SceneLauncher::OpenLaunchView() {
    UIManager* ui = UIManager::Instance();
    if (!ui) throw std::runtime_error("SceneLauncher: there is no UIManager to take the launch view");
    engine::GameObject* view = ExtendFunction::LoadRes(LaunchPanel::TEMPLATE_KEY);
    ui->AddViewToLaunchCanvas(view->transform());
}

engine::Routine SceneLauncher::Run() {
    try {
        OpenLaunchView();
    } catch (const std::exception& e) {
        // Without its view there is no launch: the configuration is not loaded either.
        LaunchReport& report = LaunchReport::Current();
        report.failedStage = "launch view";
        report.failure = e.what();
        engine::Log::Write(engine::LogType::Exception, std::string("SceneLauncher: ") + e.what(),
                           "SceneLauncher.OpenLaunchView");
        co_return;
    }
    // The home-initialisation step that follows has nothing to do and completes at once.
    co_return;
}
