// Rendering state as scripts see it.
#include <gtest/gtest.h>

#include "assets/AssetsModule.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// One Lua chunk works on live engine objects, and the outcome is checked from both sides: the
// string it returns and the state C++ sees afterwards. The assets registration is added before
// BuildRegistry() runs, because the registry is built from what has been added by then.
class RenderLua : public vtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        lua::AddRegistration("assets", &RegisterAssetsLua);
        state.Register(lua::BuildRegistry());
    }
    lua::State state;
};

TEST_F(RenderLua, ScriptsSetLightingAndReachCamerasAndRendererMaterials) {
    Write("materials/glow.mat", R"({"keywords": ["_EMISSION"]})");
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->gameObject()->tag = "MainCamera";
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    Material shared;
    shared.set_name("glow");
    r->set_sharedMaterial(&shared);
    auto result = state.DoString(R"(
        RenderSettings.ambientMode = AmbientMode.Flat
        RenderSettings.ambientLight = Color(1, 0, 0, 1)
        RenderSettings.ambientSkyColor = Color(0, 0, 1, 1)
        RenderSettings.fog = true
        RenderSettings.fogMode = FogMode.Linear
        local r = GameObject.Find("r"):GetComponent("MeshRenderer")
        local own = r.material
        own:SetColor("_Color", Color.cyan)
        r.lightmapIndex = 3
        local shot = Camera.main:WorldToScreenPoint(Vector3(0, 0, 10))
        return own.name .. " " .. tostring(RenderSettings.ambientLight.b) .. " " .. shot.x .. " " .. r.lightmapIndex
    )");
    // The blue of ambientLight is 1.0 although the script set it to red: ambientSkyColor was
    // written later and both names reach the same value. 960 is the middle of the default
    // 1920-pixel width.
    EXPECT_EQ(result.As<std::string>(), "glow (Instance) 1.0 960.0 3");
    EXPECT_EQ(RenderSettings::Current().ambientMode, AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::Current().fogMode, FogMode::Linear);
    // Reading r.material gave the renderer its own instance and put it in place of the shared one,
    // so sharedMaterial() now returns the coloured copy while the original keeps its colour.
    EXPECT_TRUE(r->sharedMaterial()->color() == Color::cyan());
    EXPECT_FALSE(shared.color() == Color::cyan());
}

}  // namespace
