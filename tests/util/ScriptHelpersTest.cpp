// The script helper functions: vector text, patch-aware script paths, the escape path, template
// instantiation at a pose, the path tweens' settings, level configuration files, and the same
// functions as the scripts call them.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "assets/AddressableUtils.h"
#include "assets/AssetService.h"
#include "assets/GlobalRes.h"
#include "assets/Service.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/Addressables.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"
#include "util/script/ExtendFunction.h"
#include "util/script/ScriptHelpersModule.h"

namespace lua = engine::lua;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Joins the engine fixture with a scratch content folder, so assets load from files that the test
// itself writes.
class ScriptHelpersTest : public vtest::EngineTest, public vtest::ScratchContent {
protected:
    engine::EngineSettings Settings() override {
        // The prefab and its catalog entry are written before the settings go back, so the content
        // root is already filled when the engine gets it. The catalog key, not the file path, is
        // what LoadRes is given later.
        Write("addressables/Crate.prefab", R"({"root": {"name": "Crate", "children": [{"name": "Lid"}]}})");
        Write("catalog.json", R"({"entries": [{"key": "Props/Crate", "file": "addressables/Crate.prefab", "type": "GameObject"}]})");
        auto s = EngineTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }
    void SetUp() override {
        EngineTest::SetUp();
        Fresh();
        UseScratch();
    }
    void TearDown() override {
        Fresh();
        EngineTest::TearDown();
    }
    // Clears the static asset state, which outlives a single test. It runs at both ends, so
    // versions set or assets loaded in one test cannot reach the next.
    static void Fresh() {
        AddressableUtils::ResetForNewProcess();
        Framework::Service::Reset();
        engine::Addressables::Shutdown();
    }
    // A Lua state with the engine's, the tweens' and the helpers' classes.
    std::unique_ptr<lua::State> Lua() {
        // Both modules have to be registered before BuildRegistry is called, or the state would
        // lack their classes.
        engine::RegisterTweenModule();
        RegisterScriptHelpersModule();
        auto s = std::make_unique<lua::State>();
        s->Register(lua::BuildRegistry());
        return s;
    }
};

void ExpectVector(Vector3 got, Vector3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST_F(ScriptHelpersTest, VectorTextParsesBracketedComponentsAndRefusesTooFewOrNonNumbers) {
    // Text without both brackets, the empty string included, gives a zero vector and no error.
    // Bracketed text is strict: fewer than three components or a component that is not a number
    // throws, while components after the third are ignored. "(1,2 3,4)" does have three
    // components, but the middle one, "2 3", is no number.
    struct Case {
        const char* text;
        bool fails;
        Vector3 want;
    } cases[] = {
        {"(1.5,2,3)", false, {1.5f, 2, 3}},
        {"( 1.5, 2, 3 )", false, {1.5f, 2, 3}},
        {"(1,2,3,4)", false, {1, 2, 3}},
        {"(+1,-2e1,3.25)", false, {1, -20, 3.25f}},
        {"1,2,3", false, {0, 0, 0}},
        {"(1,2,3", false, {0, 0, 0}},
        {"", false, {0, 0, 0}},
        {"()", true, {}},
        {"(1,2)", true, {}},
        {"(1,x,3)", true, {}},
        {"(1,,3)", true, {}},
        {"(1,2 3,4)", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.fails) {
            EXPECT_THROW(ExtendFunction::String2Vector3(c.text), std::invalid_argument);
        } else {
            ExpectVector(ExtendFunction::String2Vector3(c.text), c.want);
        }
    }
    Vector2 zoom = ExtendFunction::String2Vector2("(59.936,-0.777)");
    EXPECT_FLOAT_EQ(zoom.x, 59.936f);
    EXPECT_FLOAT_EQ(zoom.y, -0.777f);
    // The two-component form ignores surplus components too, so a three-part text is accepted
    // here.
    EXPECT_FLOAT_EQ(ExtendFunction::String2Vector2("(1,2,3)").y, 2.0f);
    EXPECT_THROW(ExtendFunction::String2Vector2("(1)"), std::invalid_argument);
    try {
        ExtendFunction::String2Vector3("(1,x,3)");
    } catch (const std::invalid_argument& e) {
        // Components are numbered from 1 in the message, and the faulty piece is quoted for
        // whoever has to correct the text.
        EXPECT_STREQ(e.what(), "vector text \"(1,x,3)\": component 2 (\"x\") is not a number");
    }
}

TEST_F(ScriptHelpersTest, PatchPathParseAndFileProbes) {
    EXPECT_EQ(ExtendFunction::PatchPathParse("ui.panels.main"), "ui/panels/main");
    EXPECT_EQ(ExtendFunction::PatchPathParse("start"), "start");
    std::string file = (dataDir / "patch" / "assets" / "Lua" / "start.lua").string();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << "return {}";
    EXPECT_TRUE(ExtendFunction::FileExist(file));
    EXPECT_FALSE(ExtendFunction::FileExist((dataDir / "patch").string()));  // a folder is no file
    EXPECT_FALSE(ExtendFunction::FileExist(file + ".missing"));
    // A patched file counts only while the update service has a newer Lua archive installed.
    auto& assets = Framework::Service::ASSET();
    // The file exists at this point, but no archive versions are known, so it does not count.
    EXPECT_FALSE(ExtendFunction::HasRemoteLuaUpdate(file));
    assets.localVersions.Set({"assets/Lua.zip", 0, ""});
    assets.patchVersions.Set({"assets/Lua.zip", 0, ""});
    EXPECT_FALSE(ExtendFunction::HasRemoteLuaUpdate(file));
    // The patch version is now 2 against the local 0; equal versions, as just above, are not an
    // update.
    assets.patchVersions.Set({"assets/Lua.zip", 2, ""});
    EXPECT_TRUE(ExtendFunction::HasRemoteLuaUpdate(file));
    // A newer archive alone is not enough: the file itself must exist as well.
    EXPECT_FALSE(ExtendFunction::HasRemoteLuaUpdate(file + ".missing"));
}

TEST_F(ScriptHelpersTest, RaycastHitsComeNearestFirst) {
    struct Hit {
        float distance;
        int id;
    };
    struct Case {
        std::vector<float> distances, sorted;
    } cases[] = {{{}, {}}, {{5, 1, 3}, {1, 3, 5}}, {{2, 2, 1}, {1, 2, 2}}, {{7}, {7}}, {{0.5f, 2000, 0}, {0, 0.5f, 2000}}};
    for (const auto& c : cases) {
        std::vector<Hit> hits;
        for (float d : c.distances) hits.push_back({d, static_cast<int>(hits.size())});
        ExtendFunction::SortNearestFirst(hits);
        std::vector<float> got;
        // Only distances are compared, so the order among equally distant hits is left open.
        for (const Hit& h : hits) got.push_back(h.distance);
        EXPECT_EQ(got, c.sorted);
    }
    // Many equal distances: a comparison that is not a strict ordering could run past the ends.
    std::vector<Hit> same(64, Hit{1, 0});
    ExtendFunction::SortNearestFirst(same);
    EXPECT_EQ(same.size(), 64u);
}

TEST_F(ScriptHelpersTest, EscapePathRunsFromThePositionToTheNextWaypointAndOnToTheLast) {
    auto lua = Lua();
    // Each waypoint's x equals its place in the Lua table, which makes the expected lists below
    // readable as 1-based positions.
    lua::Table way = lua->DoString("local t = {} for i = 1, 5 do t[i] = Vector3(i, 0, 0) end return t").As<lua::Table>();
    Vector3 p{9, 9, 9};
    struct Case {
        int wayIndex;
        std::vector<float> xs;  // x of the waypoints after p
    } cases[] = {{0, {2, 3, 4, 5}}, {3, {5}}, {4, {}}, {10, {}}, {-1, {1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wayIndex);
        auto path = ExtendFunction::GetNpcEscapePath(p, way, c.wayIndex);
        ASSERT_EQ(path.size(), c.xs.size() + 1);
        ExpectVector(path[0], p);
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(path[i + 1].x, c.xs[i]);
    }
}

TEST_F(ScriptHelpersTest, LoadResInstantiatesAtTheGivenPoseAndFailsWithoutCreatingAnything) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_localScale({2, 2, 2});
    // The position is in world space and the scale is local: under a parent at x = 10 with scale
    // 2, the crate still stands at (1, 2, 3) and keeps a local scale of 3.
    GameObject* crate = ExtendFunction::LoadRes("Props/Crate", parent->transform(), {1, 2, 3}, {0, 90, 0}, {3, 3, 3});
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->transform()->parent(), parent->transform());
    ExpectVector(crate->transform()->position(), {1, 2, 3});
    EXPECT_NEAR(crate->transform()->eulerAngles().y, 90.0f, 1e-3f);
    ExpectVector(crate->transform()->localScale(), {3, 3, 3});
    GameObject* plain = ExtendFunction::LoadRes("Props/Crate");
    EXPECT_EQ(plain->transform()->parent(), nullptr);
    ExpectVector(plain->transform()->position(), {0, 0, 0});
    ExpectVector(plain->transform()->localScale(), {1, 1, 1});
    // Counted after both successful loads, so that any object left behind by the failing one would
    // show.
    int roots = engine_->activeScene()->rootCount();
    EXPECT_THROW(ExtendFunction::LoadRes("Props/Missing"), std::exception);
    EXPECT_EQ(engine_->activeScene()->rootCount(), roots);
}

TEST_F(ScriptHelpersTest, PathTweensCarryTheirSettings) {
    GameObject* walker = GameObject::Create("Walker");
    GameObject* target = GameObject::Create("Target");
    std::vector<Vector3> way{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // The two trailing zeros select a linear path and a resolution of 0. The target overload makes
    // the walker look at that object, while the looping overload below turns it along the path.
    auto look = ExtendFunction::TweenPath(walker->transform(), way, 2.0f, target->transform(), 0, 0);
    EXPECT_EQ(look->path().type(), engine::PathType::Linear);
    EXPECT_EQ(look->path().subdivisions(), 1);  // a resolution below 1 counts as 1
    EXPECT_EQ(look->path().drawColor, engine::Color::red());
    EXPECT_EQ(look->pathMode(), engine::PathMode::Full3D);
    EXPECT_EQ(look->orientation(), engine::PathOrientation::LookAt);
    EXPECT_EQ(look->lookAtTarget(), target->transform());
    EXPECT_EQ(look->clock(), engine::TweenClock::Scaled);
    EXPECT_FALSE(look->isLocal());
    EXPECT_THROW(ExtendFunction::TweenPath(walker->transform(), way, 2.0f, target->transform(), 3, 10),
                 std::invalid_argument);

    std::vector<int> reached;
    // Here 2 is the loop count; path type and resolution are not passed, so the checks below show
    // the defaults, Catmull-Rom with 10 subdivisions.
    auto loop = ExtendFunction::TweenPath(target->transform(), way, 1.0f, 2, [&](int i) { reached.push_back(i); });
    EXPECT_EQ(loop->path().type(), engine::PathType::CatmullRom);
    EXPECT_EQ(loop->path().subdivisions(), 10);
    EXPECT_EQ(loop->orientation(), engine::PathOrientation::ToPath);
    EXPECT_EQ(loop->lookAhead(), 0.0f);
    EXPECT_EQ(loop->loops(), 2);
    EXPECT_EQ(loop->loopType(), engine::LoopType::Restart);
    EXPECT_EQ(loop->ease(), engine::Ease::Linear);
    Frames(150);
    // The callback gets waypoint indices from 0, the start included, and a restarted loop reports
    // all four again.
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(ScriptHelpersTest, TweenToKeepsItsPaceWhenTheGameIsPaused) {
    float value = 0;
    ExtendFunction::TweenTo([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f);
    // A tween on scaled time would stay at 0 from here on. This one still arrives, unlike the path
    // tweens, whose clock is scaled.
    engine_->timeScale = 0;
    Frames(70);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(ScriptHelpersTest, LevelConfigurationFilesGoBelowTheDataFolderAndNamesWithFoldersAreRefused) {
    ExtendFunction::WriteConfig("Level9", R"({"levelSN": "9"})");
    ExtendFunction::WriteConfigLua("Level9", "return {}");
    // The two writers use different folders and extensions: the JSON goes to LevelConfigs, the Lua
    // text to a .txt file in the Lua resources tree.
    std::ifstream json(Scratch() / "LevelConfigs" / "Level9.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(json)), {}), R"({"levelSN": "9"})");
    EXPECT_TRUE(std::filesystem::exists(Scratch() / "Fps/Resources/Lua/Configs/Levels/Level9.txt"));
    // Covers a climb out of the folder, both kinds of separator, the parent folder by itself, and
    // an empty name.
    for (const char* bad : {"../escape", "a/b", "a\\b", "..", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ExtendFunction::WriteConfig(bad, "{}"), std::invalid_argument);
        EXPECT_THROW(ExtendFunction::WriteConfigLua(bad, ""), std::invalid_argument);
    }
    // From LevelConfigs, "../escape" would resolve to this path, so its absence shows that the
    // refusal came before any write.
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "escape.json"));
}

TEST_F(ScriptHelpersTest, TheScriptsCallTheHelpersByNameAndArgumentCount) {
    auto lua = Lua();
    EXPECT_EQ(lua->DoString("return ExtendFunction.String2Vector3('(1,2,3)').y").As<float>(), 2.0f);
    // A Lua nil acts like unbracketed text and gives the zero vector instead of an error.
    EXPECT_EQ(lua->DoString("return ExtendFunction.String2Vector3(nil).x").As<float>(), 0.0f);
    EXPECT_EQ(lua->DoString("return ExtendFunction.PatchPathParse('a.b')").As<std::string>(), "a/b");
    // Three arguments with a nil parent: rotation and scale fall back to their defaults, and the
    // object still lands at y = 5.
    EXPECT_EQ(lua->DoString("return ExtendFunction.LoadRes('Props/Crate', nil, Vector3(0, 5, 0)).transform.position.y")
                  .As<float>(),
              5.0f);
    // With -1 no waypoint is skipped, so the result is the start position plus one waypoint.
    EXPECT_EQ(lua->DoString("return #ExtendFunction.GetNpcEscapePath(Vector3(0, 0, 0), {Vector3(1, 0, 0)}, -1)").As<int>(), 2);
    try {
        lua->DoString("ExtendFunction.String2Vector3('()')");
        FAIL() << "a format error must reach the script";
    } catch (const lua::Error& e) {
        // The script error has to name the called function and keep the C++ reason; "()" fails for
        // having too few components.
        EXPECT_NE(e.message().find("ExtendFunction.String2Vector3"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("component(s), 3 are needed"), std::string::npos) << e.message();
    }
}

}  // namespace
