// The city's time-of-day looks from the packaged content: each look applied exactly, the
// building glow, the stack of cities in any order of destruction, the lighting restored when the
// last city goes, and looks that do not fit refused before anything changes.
#include <fstream>

#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/resources/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Terrain.h"
#include "engine/resources/Resources.h"
#include "launch/GlobalVariable.h"
#include "presentation/LightMapConfig.h"
#include "presentation/PresentationModule.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using engine::Json;
using FPS::Scripts::Renderer::LightMapConfig;
using FPS::Scripts::Renderer::LightMapInfo;
using FPS::Scripts::Renderer::RendererInfo;
using FPS::Scripts::Renderer::SettingProperty;

// The expected values are parsed straight from the look data, apart from the game's own loading,
// and compared with the engine's global state after a city has been instantiated. A city takes its
// look from GlobalVariable::CityTimeType, so the time is set before the prefab is instantiated.
// Render settings, lightmaps, the two building materials and the stack of cities are shared by the
// whole process, so the order in which a test makes and destroys cities is part of what it checks.
constexpr const char* kCity = "Assets/FPS/Res/Citys/Classical_city/Classical_city.prefab";

class CityLightTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterPresentationModule();  // before the engine is made: the render module's hook
        // CityTimeType is a global that City() changes and leaves changed, so it is reset before
        // the engine is made and again after it has gone.
        GlobalVariable::Reset();
        EngineTest::SetUp();
        Fresh();
        std::ifstream in(std::string(VANTAGE_CONTENT_DIR) + "/resources/CitiesData/Classical_city_lightMapData.asset");
        // Only the "data" part is kept. Its "Infos" array is indexed by the time type, so entry 2
        // is the look expected for City(2).
        data = Json::parse(in)["data"];
    }
    void TearDown() override {
        Fresh();
        EngineTest::TearDown();
        GlobalVariable::Reset();
    }
    // The process-wide asset caches as a new process has them.
    static void Fresh() {
        AddressableUtils::ResetForNewProcess();
        GlobalRes::ResetForNewProcess();
        engine::Addressables::Shutdown();
        // Comes last, after the caches above have let go of their references, so that assets held
        // only by them can be unloaded too.
        engine::Resources::UnloadUnusedAssets();
    }
    // The time reaches the city only through the global, which must be set before Instantiate
    // because the look is applied while the instance is being made. The value stays set
    // afterwards, so a later re-application in the same test sees the time of the most recent call
    // unless the test changes it.
    LightMapConfig* City(int timeType) {
        GlobalVariable::CityTimeType = timeType;
        auto* prefab = GlobalRes::Load<engine::GameObject>(kCity);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(prefab);
        return engine::Instantiate(prefab)->GetComponent<LightMapConfig>();
    }
    static engine::Material* Building(const char* path) { return GlobalRes::Load<engine::Material>(path); }
    static bool Glowing() {
        return Building(LightMapConfig::BUILDING_MATERIAL_A)->IsKeywordEnabled("_EMISSION") &&
               Building(LightMapConfig::BUILDING_MATERIAL_B)->IsKeywordEnabled("_EMISSION");
    }
    // Not the opposite of Glowing(): with just one of the two materials lit both functions return
    // false, so a half-switched glow fails whichever of them a test expects.
    static bool Dark() {
        return !Building(LightMapConfig::BUILDING_MATERIAL_A)->IsKeywordEnabled("_EMISSION") &&
               !Building(LightMapConfig::BUILDING_MATERIAL_B)->IsKeywordEnabled("_EMISSION");
    }
    static engine::Color ColorOf(const Json& j) {
        // A colour stored with three components gets alpha 1, so [0.2, 0.3, 0.4] becomes (0.2,
        // 0.3, 0.4, 1).
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
    }
    static engine::Vector4 Vector4Of(const Json& j) {
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    // Every value of the look as the data asset states it, against the engine's state.
    void ExpectLook(const LightMapConfig& city, int index) {
        // A failed ASSERT in this helper leaves only the helper; the calling test carries on.
        const Json& look = data["Infos"][index];
        SCOPED_TRACE(look["Title"].get<std::string>());
        const auto& rs = engine::RenderSettings::Current();
        // Compares pointers, so the sky must be the very asset that Resources gives for this path;
        // an equal copy would fail. The lightmap textures below are checked the same way.
        EXPECT_EQ(rs.skybox.get(), engine::Resources::Load<engine::Material>(look["Skybox"].get<std::string>()));
        EXPECT_EQ(rs.ambientSkyColor, ColorOf(look["SkyColor"]));  // the sky colour is what remains
        EXPECT_EQ(rs.ambientEquatorColor, ColorOf(look["EquatorColor"]));
        EXPECT_EQ(rs.ambientGroundColor, ColorOf(look["GroundColor"]));
        EXPECT_EQ(static_cast<int>(rs.ambientMode), look["AmbientMode"].get<int>());
        EXPECT_EQ(rs.fog, look["UseFog"].get<bool>());
        EXPECT_EQ(rs.fogColor, ColorOf(look["FogColor"]));
        EXPECT_EQ(static_cast<int>(rs.fogMode), look["FogMode"].get<int>());
        EXPECT_EQ(rs.fogDensity, look["FogDensity"].get<float>());
        EXPECT_EQ(rs.fogStartDistance, look["LinearFogStartDistance"].get<float>());
        EXPECT_EQ(rs.fogEndDistance, look["LinearFogEndDistance"].get<float>());
        const auto& lightmaps = engine::LightmapSettings::Current().lightmaps;
        // The sizes must agree before the loop, which uses one index for both the engine's list
        // and the lists of the look.
        ASSERT_EQ(lightmaps.size(), look["LightmapsColor"].size());
        for (size_t i = 0; i < lightmaps.size(); ++i) {
            EXPECT_EQ(lightmaps[i].lightmapColor.get(), engine::Resources::Load<engine::Texture2D>(look["LightmapsColor"][i]));
            EXPECT_EQ(lightmaps[i].lightmapDir.get(), engine::Resources::Load<engine::Texture2D>(look["LightmapsDir"][i]));
            EXPECT_EQ(lightmaps[i].shadowMask.get(), engine::Resources::Load<engine::Texture2D>(look["ShadowMask"][i]));
        }
        const auto& renderers = city.Setting->RendererInfos;
        // The fixed count keeps the loop from passing on an empty list.
        ASSERT_EQ(renderers.size(), 32u);
        for (size_t i = 0; i < renderers.size(); ++i) {
            // Slots are matched by position alone: renderer i of the Setting takes entry i of the
            // look's RendererInfos. Reordering either list would give buildings each other's
            // lightmap areas.
            EXPECT_EQ(renderers[i].renderer->lightmapIndex, look["RendererInfos"][i]["LightmapIndex"].get<int>()) << i;
            EXPECT_EQ(renderers[i].renderer->lightmapScaleOffset, Vector4Of(look["RendererInfos"][i]["LightmapOffsetScale"]))
                << i;
        }
        // The argument makes the search take in inactive children.
        auto* terrain = city.gameObject()->GetComponentInChildren<engine::Terrain>(true);
        ASSERT_TRUE(terrain);
        EXPECT_EQ(terrain->lightmapScaleOffset, Vector4Of(look["TerrainRendererInfo"]["LightmapOffsetScale"]));
    }

    Json data;
};

TEST_F(CityLightTest, EachTimeOfDayAppliesItsLookAndLeavingRestoresTheLightingBefore) {
    // A copy, not a reference: Current() is changed by each city, and the values from before the
    // first one are needed after every round.
    const engine::RenderSettings before = engine::RenderSettings::Current();
    // Each number serves both as the time of day and as the index of the expected look.
    for (int t : {0, 1, 2}) {
        LightMapConfig* city = City(t);
        EXPECT_EQ(city->gameObject()->name(), "Classical_city(Clone)");
        EXPECT_EQ(city->CityName(), "Classical_city");
        EXPECT_EQ(LightMapConfig::sInstance(), city);
        ExpectLook(*city, t);
        // Only look 2 lights the windows; for 0 and 1 both materials must have the keyword off.
        EXPECT_EQ(t == 2 ? Glowing() : Dark(), true) << t;

        // Destroys at once, with no frame in between, so the checks that follow see the restored
        // state directly.
        engine::Object::DestroyImmediate(city->gameObject());
        EXPECT_EQ(LightMapConfig::sInstance(), nullptr);
        const auto& rs = engine::RenderSettings::Current();
        EXPECT_EQ(rs.fog, before.fog) << t;
        EXPECT_EQ(rs.fogColor, before.fogColor) << t;
        EXPECT_EQ(rs.ambientSkyColor, before.ambientSkyColor) << t;
        EXPECT_EQ(rs.skybox.get(), before.skybox.get()) << t;
        EXPECT_TRUE(engine::LightmapSettings::Current().lightmaps.empty()) << t;
        EXPECT_TRUE(Dark()) << t << ": no lit windows after the city";
    }
}

TEST_F(CityLightTest, ATimeWithoutALookClearsTheLightmapsAndTheGlow) {
    City(2);
    ASSERT_TRUE(Glowing());
    vtest::LogRecorder log;
    // The first city is still alive with its lightmaps and glow set, so the empty list and the
    // dark windows below can only come from the second city clearing them. With no title to name,
    // the quotes in the message are empty.
    City(5);  // a second city on top, at a time of day without a title
    EXPECT_TRUE(engine::LightmapSettings::Current().lightmaps.empty());
    EXPECT_TRUE(Dark());
    EXPECT_TRUE(log.Contains("has no look ''"));
}

TEST_F(CityLightTest, CitiesStackAndAnyOrderOfDestructionKeepsTheLiveOne) {
    LightMapConfig* a = City(0);
    LightMapConfig* b = City(2);
    // The stack runs from the oldest city to the newest, and sInstance() is the one at its end.
    EXPECT_EQ(LightMapConfig::sConfigStack(), (std::vector<LightMapConfig*>{a, b}));
    ExpectLook(*b, 2);

    // The top goes: the one below captures its slots again and re-applies its own look.
    GlobalVariable::CityTimeType = 0;
    // City(2) had left the time at 2. It is put back to 0 before b goes, so that the look a
    // applies on becoming the top again is its own.
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(LightMapConfig::sInstance(), a);
    ExpectLook(*a, 0);
    // The renderer slots have been captured anew, so a has something to restore when it goes in
    // its turn.
    ASSERT_TRUE(a->OriginalSetting);

    // One below the top goes: the top keeps its look.
    LightMapConfig* c = City(1);
    // The stack is {a, c} here. Removing a must only take it out of the list; if it also restored
    // the earlier lighting, c would lose the look it is showing.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(LightMapConfig::sConfigStack(), std::vector<LightMapConfig*>{c});
    EXPECT_EQ(LightMapConfig::sInstance(), c);
    ExpectLook(*c, 1);
    engine::Object::DestroyImmediate(c->gameObject());
    EXPECT_TRUE(LightMapConfig::sConfigStack().empty());
    EXPECT_EQ(LightMapConfig::sInstance(), nullptr);
}

TEST_F(CityLightTest, LooksThatDoNotFitAreRefusedBeforeAnythingChanges) {
    LightMapConfig* city = City(0);
    const SettingProperty& setting = *city->Setting;
    LightMapInfo fits;
    fits.Title = "Day";
    // The smallest look that fits: 32 default slots for the 32 renderers and one texture in each
    // of the three lists, so the lists agree in length.
    fits.RendererInfos.resize(setting.RendererInfos.size());
    auto* texture = engine::Resources::Load<engine::Texture2D>("Textures/white");
    fits.LightmapsColor = fits.LightmapsDir = fits.ShadowMask = {engine::Ref<engine::Texture2D>(texture)};
    // Shows that the unspoilt pair is accepted, so each refusal below is due to the one thing its
    // case changes.
    EXPECT_NO_THROW(LightMapConfig::CheckLook(setting, fits, "Classical_city"));

    struct Case {
        const char* name;
        std::function<void(SettingProperty&, LightMapInfo&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"fewer slots", [](SettingProperty&, LightMapInfo& l) { l.RendererInfos.pop_back(); },
         "the look 'Day' has 31 renderer slots for the 32 renderers of its Setting"},
        {"short directional list", [](SettingProperty&, LightMapInfo& l) { l.LightmapsDir.clear(); },
         "has 1 colour lightmaps but 0 directional lightmaps and 1 shadow masks"},
        {"short shadow masks", [](SettingProperty&, LightMapInfo& l) { l.ShadowMask.clear(); },
         "but 1 directional lightmaps and 0 shadow masks"},
        {"a renderer gone", [](SettingProperty& p, LightMapInfo&) { p.RendererInfos[3].renderer.reset(); },
         "renderer 3 of its Setting is missing"},
    };
    for (const auto& c : cases) {
        // Fresh copies for each case keep the changes apart. Resetting renderer 3, for instance,
        // empties the reference in the copied list only, and the city's own Setting still has it.
        SettingProperty prop = setting;
        LightMapInfo look = fits;
        c.spoil(prop, look);
        try {
            LightMapConfig::CheckLook(prop, look, "Classical_city");
            // Reached only when CheckLook did not throw.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("the city 'Classical_city'"), std::string::npos) << e.what();
        }
    }

    // Through the city itself: a Setting with more renderers than the look has slots changes
    // nothing, not even the glow.
    GlobalVariable::CityTimeType = 2;
    const engine::RenderSettings before = engine::RenderSettings::Current();
    // Now 33 renderers stand against 32 slots. The time is 2, the look that glows, so dark windows
    // afterwards show that the check runs before the glow is switched.
    city->Setting->RendererInfos.push_back(city->Setting->RendererInfos.front());
    vtest::LogRecorder log;
    // Here the misfit comes back as false plus a log line, whereas CheckLook itself throws.
    EXPECT_FALSE(city->SwichLightMapConfig());
    EXPECT_TRUE(log.Contains("renderer slots for the 33 renderers"));
    EXPECT_TRUE(Dark());
    EXPECT_EQ(engine::RenderSettings::Current().fog, before.fog);
    // The extra renderer was added to this instance's Setting alone: a new city from the same
    // prefab has 32 again and applies its look.
    ExpectLook(*City(0), 0);
}

TEST_F(CityLightTest, ACityWithoutSettingIsAnErrorAndStaysOffTheStack) {
    vtest::LogRecorder log;
    auto* obj = engine::GameObject::Create("Bare_city");
    // The component is added while the object is inactive, so its start-up runs at
    // SetActive(true), and that is when the missing Setting is reported.
    obj->SetActive(false);
    obj->AddComponent<LightMapConfig>();
    obj->SetActive(true);
    EXPECT_TRUE(log.Contains("the city 'Bare_city' has no Setting"));
    EXPECT_TRUE(LightMapConfig::sConfigStack().empty());
    engine::Object::DestroyImmediate(obj);
}

TEST_F(CityLightTest, CapturesAndRestoresTheRenderersSlots) {
    LightMapConfig* city = City(0);
    // The buildings are authored inactive: the capture sees only what is shown.
    ASSERT_TRUE(city->OriginalSetting);
    EXPECT_TRUE(city->OriginalSetting->RendererInfos.empty());
    // Shown now, so that the next capture finds all 32 of them.
    for (auto& info : city->Setting->RendererInfos) info.renderer->gameObject()->SetActive(true);
    city->StoreCurrentConfig();
    ASSERT_EQ(city->Setting->RendererInfos.size(), 32u);
    // The capture reads what the renderers hold at this moment, which is look 0 as applied by
    // City(0), so captured slot 5 must equal slot 5 of the data.
    EXPECT_EQ(city->Setting->RendererInfos[5].LightmapOffsetScale,
              Vector4Of(data["Infos"][0]["RendererInfos"][5]["LightmapOffsetScale"]));
    // Builds a look from the current state: the title follows from time 0, the two lightmaps from
    // the engine and the 32 slots from the capture above.
    LightMapInfo captured = city->InitLightMapInfo();
    EXPECT_EQ(captured.Title, "Day");
    EXPECT_EQ(captured.LightmapsColor.size(), 2u);
    EXPECT_EQ(captured.RendererInfos.size(), 32u);

    city->SwichLightMapConfig();  // captures the slots just applied
    auto* r = city->Setting->RendererInfos[0].renderer.get();
    // A stray value that the restore has to overwrite with the captured index.
    r->lightmapIndex = 7;
    city->RestoreLightmapConfig();
    EXPECT_EQ(r->lightmapIndex, data["Infos"][0]["RendererInfos"][0]["LightmapIndex"].get<int>());
}

}  // namespace
