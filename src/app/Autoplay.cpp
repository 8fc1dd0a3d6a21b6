#include "app/Autoplay.h"

#include "engine/core/Application.h"
#include "launch/LuaModule.h"
#include "launch/LuaService.h"

namespace app {

void Autoplay::AfterFrame() {
    if (failed_) return;
    if (!started_) {
        LuaService* service = LuaService::Instance();
        if (!service || !service->isInit()) return;
        started_ = true;
        bool ok = start_([&] {
            LuaModule module(MODULE, service->Require(MODULE));
            update_ = module.Required("update");
            self_ = module.table();
            LuaModule::Call(self_, MODULE, "start");
        });
        if (!ok) {
            // Without its module nothing plays: end the run with the failure.
            failed_ = true;
            engine::Application::Quit(1);
        }
        return;
    }
    if (!update_) return;
    if (!updateCall_([&] { update_.Call(self_); })) {
        // A step that failed or timed out: the run ends with it.
        failed_ = true;
        engine::Application::Quit(1);
    }
}

}  // namespace app
