#include "launch/SceneLauncher.h"

#include <charconv>
#include <stdexcept>

#include "config/Config.h"
#include "config/DataBase.h"
#include "engine/async/Awaiters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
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

std::string SceneLauncher::ConfigTimeLine(float seconds) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    return ">>> Config Load Use Time:" + std::string(buffer, end);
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

    auto listsRead = [] { return LaunchPanel::AssetListsRead() || !LaunchReport::Current().failedStage.empty(); };
    co_await engine::WaitUntil(listsRead);
    if (!LaunchPanel::AssetListsRead()) co_return;  // the launch failed before it read them

    const float start = engine::Time::time();
    try {
        auto loading = FPS::Scripts::Configs::Config::Initialize();
        co_await loading;  // its result is not looked at: a list that did not load logged why
    } catch (const std::exception& e) {
        // The elapsed time and the player data are skipped; the launch goes on.
        engine::Log::Write(engine::LogType::Exception, std::string("SceneLauncher: the configuration failed: ") + e.what(),
                           "SceneLauncher, Config.Initialize");
        co_return;
    }
    engine::Log::Info(ConfigTimeLine(engine::Time::time() - start));
    try {
        FPS::Scripts::Data::DataBase::Initialize();
    } catch (const std::exception& e) {
        engine::Log::Write(engine::LogType::Exception, std::string("SceneLauncher: the player data failed: ") + e.what(),
                           "SceneLauncher, DataBase.Initialize");
        co_return;
    }
    // The home-initialisation step that follows has nothing to do and completes at once.
}
