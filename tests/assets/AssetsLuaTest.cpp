// The scripts' view of the assets: GlobalRes and the asset types through the Lua binding.
#include <gtest/gtest.h>

#include "AssetsFixture.h"
#include "assets/AssetsModule.h"
#include "assets/Service.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"

namespace {

using vtest::AssetsTest;

// Runs Lua chunks against the asset bindings and checks that loading, releasing, service handles
// and preload progress look right from a script. SetUp adds the asset registration before it
// builds the registry and hands that to the state, since a registry built earlier would lack
// GlobalRes and Service. The base fixture starts each test with an empty addressable cache.
class AssetsLuaTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        engine::lua::AddRegistration("assets", &RegisterAssetsLua);
        state.Register(engine::lua::BuildRegistry());
    }
    engine::lua::State state;
};

// The chunk returns one string so that a single comparison covers the texture size, the keyword,
// the clone's name, the label and the release.
TEST_F(AssetsLuaTest, ScriptsLoadInspectAndReleaseThroughGlobalRes) {
    auto result = state.DoString(R"(
        local card = GlobalRes.LoadTexture2D("Assets/FPS/Res/Textures/Cards/card_01.jpg")
        local mat = GlobalRes.Load("Assets/FPS/Res/Citys/Classical_city/Materials/building_a.mat")
        mat:EnableKeyword("_EMISSION")
        local fx = GlobalRes.Instantiate("Assets/FPS/Res/FX/Prefab/FX_boomb.prefab")
        local text = card.width .. "x" .. card.height .. " " .. tostring(mat:IsKeywordEnabled("_EMISSION")) .. " " ..
                     fx.name .. " " .. GlobalRes.label_preload_audio
        GlobalRes.Release("Assets/FPS/Res/Textures/Cards/card_01.jpg", 0)
        -- Released: the texture is gone for the script too.
        return text .. " " .. tostring(IsNull(card))
    )");
    EXPECT_EQ(result.As<std::string>(), "16x16 true FX_boomb(Clone) preload_audio true");
    // The cache key is the asset path with the type appended, so the C++ side confirms the release
    // under that name.
    EXPECT_EQ(AddressableUtils::Cached("Assets/FPS/Res/Textures/Cards/card_01.jpg_Texture2D"), nullptr);
}

// The services live for the process but are made anew by a reset (between engines in tests): a
// script's handle to the old ones then reads as destroyed instead of reaching freed memory.
TEST_F(AssetsLuaTest, AHandleToAServiceThatWasResetIsADestroyedError) {
    state.DoString("asset = Service.ASSET loader = Service.LOADER");
    EXPECT_FALSE(state.DoString("return IsNull(asset) or IsNull(loader)").As<bool>());
    Framework::Service::Reset();
    EXPECT_TRUE(state.DoString("return IsNull(asset) and IsNull(loader)").As<bool>());
    // Both calls must throw a Lua error; returning normally reaches ADD_FAILURE.
    for (const char* call : {"asset:HasPatchLuaUpdate()", "loader:OnSceneLoadStart()"}) {
        try {
            state.DoString(call);
            ADD_FAILURE() << call << " reached a service that was reset";
        } catch (const engine::lua::Error& e) {
            EXPECT_NE(e.message().find("has been destroyed"), std::string::npos) << e.message();
        }
    }
    EXPECT_EQ(state.DoString("return tostring(asset)").As<std::string>(), "AssetService (destroyed)");
    // Asking Service again gives a new, live object, which must not compare equal to the stale
    // handle.
    EXPECT_TRUE(state.DoString("return not IsNull(Service.ASSET) and Service.ASSET ~= asset").As<bool>());
}

TEST_F(AssetsLuaTest, TheBattlePreloadReportsToALuaFunction) {
    state.DoString(R"(
        last = 0
        GlobalRes.PreloadBattleRes(function(p) last = p end)
    )");
    // The preload advances over frames, so the callback's last progress is read only after twenty
    // of them.
    Frames(20);
    EXPECT_EQ(state.Global<float>("last"), 1.0f);
    EXPECT_TRUE(state.DoString("return GlobalRes.HasBattlePreloaded()").As<bool>());
}

}  // namespace
