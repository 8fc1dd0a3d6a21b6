#include "presentation/PresentationModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/render/RenderModule.h"
#include "presentation/BulletPath.h"
#include "presentation/CameraShake.h"
#include "presentation/CityLoader.h"
#include "presentation/LightMapConfig.h"

void RegisterPresentationModule() {
    engine::RegisterRenderModule();
    engine::ComponentRegistry::Instance().Register<FPS::Scripts::Renderer::LightMapConfig>("LightMapConfig");
    engine::ComponentRegistry::Instance().Register<CityLoader>("CityLoader");
    engine::ComponentRegistry::Instance().Register<BulletPath>("BulletPath");
    engine::ComponentRegistry::Instance().Register<CameraShake>("CameraShake");
    engine::lua::AddRegistration("presentation", &RegisterPresentationLua);
}
