// The UI manager's views and the view behaviour: opening by path, the one object per path, closing
// with and without callbacks, script errors that leave nothing behind, initPanel's list, and
// the home scene's first view.
#include <algorithm>

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "engine/lua/State.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "launch/InputBehaviour.h"
#include "launch/LuaBaseBehaviour.h"
#include "launch/SceneHome.h"

namespace lua = engine::lua;
using engine::GameObject;

namespace {

// Each test starts with the launcher scene awake and the start module run, so `ui` points at the
// scene's own manager and the Lua list `calls` already exists. Views are opened from C++ through
// `ui` or from Lua through UIManager.Instance; what the scripts did is read back from `calls` and
// `inits`.
class ViewsTest : public vtest::LaunchTest {
protected:
    // The order matters: StartLua needs the LuaService object, which is awake only after the frame
    // that OpenLauncher runs, and the manager pointer comes from the same scene.
    void SetUp() override {
        LaunchTest::SetUp();
        OpenLauncher();
        StartLua();
        ui = UIManager::Instance();
        ASSERT_TRUE(ui);
    }
    // Counts only direct children of the view canvas. An object whose destruction is still pending
    // may be counted, so tests that close a view run a frame before asking.
    size_t ViewObjects(const std::string& name) const {
        size_t n = 0;
        for (int i = 0; i < ui->viewCanvas()->childCount(); ++i) n += ui->viewCanvas()->GetChild(i)->name() == name;
        return n;
    }
    // Returns the text of the exception, or "(no error)" when OpenView returns normally, so a
    // caller can also handle a failure that was only logged.
    std::string OpenError(const std::string& path) {
        try {
            ui->OpenView(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
    UIManager* ui = nullptr;
};

TEST_F(ViewsTest, OpenViewLoadsTheTemplateOfThePathAndNamesTheObjectAfterIt) {
    ui->OpenView("UI/Panels/HomePanel");
    GameObject* view = ui->GetView("UI/Panels/HomePanel");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->name(), "HomePanel");
    EXPECT_EQ(view->transform()->parent(), ui->viewCanvas());
    // The cache key is the full asset key, the path between "Assets/FPS/Res/" and ".prefab",
    // followed by "_" and the asset type.
    EXPECT_TRUE(AddressableUtils::Cached("Assets/FPS/Res/UI/Panels/HomePanel.prefab_GameObject"));
    auto* behaviour = view->GetComponent<LuaBaseBehaviour>();
    ASSERT_TRUE(behaviour);
    EXPECT_EQ(behaviour->moduleName(), "HomePanel");
    EXPECT_EQ(Infos(">>> UIManager >> OpenView > path:UI/Panels/HomePanel, pams:null, name:HomePanel, UIRoot:ViewCanvas"), 1);
    EXPECT_EQ(LaunchReport::Current().viewsOpened, (std::vector<std::string>{"UI/Panels/HomePanel"}));
}

TEST_F(ViewsTest, OpeningAnOpenPathAgainOnlyLogsItsFirstLine) {
    ui->OpenView("UI/Panels/HomePanel");
    ui->OpenView("UI/Panels/HomePanel");
    Frames(1);
    EXPECT_EQ(ViewObjects("HomePanel"), 1u);
    EXPECT_EQ(Infos(">>> UIManager >> OpenView > path:UI/Panels/HomePanel"), 3);  // twice the first line, once the second
    auto calls = Calls();
    // The number in the entry is the length of the list given to initPanel, here the object alone.
    // A single entry shows that the second OpenView did not initialise the view again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "HomePanel init 1"), 1);
}

TEST_F(ViewsTest, InitPanelGetsTheObjectThenTheParameterValuesInIterationOrder) {
    Lua().DoString("UIManager.Instance:OpenView('UI/Panels/HomePanel', {a = 1, b = 2})");
    // The recording base module stores the list under the view's name before it calls the view's
    // own initPanel.
    lua::Table list = Lua().Global<lua::Table>("inits").Get<lua::Table>("HomePanel");
    ASSERT_EQ(list.Length(), 3);
    EXPECT_EQ(list.Get<GameObject*>(1), ui->GetView("UI/Panels/HomePanel"));
    // The values follow Lua's own order of the table (which for string keys may differ between
    // runs): compare with pairs over the same table.
    auto order = Lua().DoString(R"(
        local t, out = {a = 1, b = 2}, {}
        for _, v in pairs(t) do out[#out + 1] = v end
        return out)").As<std::vector<int>>();
    // Lua lists start at 1 and the object takes that place, so the two parameter values sit at 2
    // and 3.
    std::vector<int> got{list.Get<int>(2), list.Get<int>(3)};
    // Both sides are sorted because the order of string keys is not fixed; the test therefore
    // proves that both values arrive, not which comes first.
    std::sort(order.begin(), order.end());
    std::vector<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, order);
    EXPECT_EQ(sorted, (std::vector<int>{1, 2}));
    // Without parameters the list holds only the object.
    ui->OpenView("UI/Panels/DemoArmoryPanel");
    EXPECT_EQ(Lua().Global<lua::Table>("inits").Get<lua::Table>("DemoArmoryPanel").Length(), 1);
}

TEST_F(ViewsTest, OpenViewCallsItsCallbackWithTheNewObject) {
    // The nil fills the parameter slot, so the function lands in the callback slot. No frame runs
    // before `opened` is read, so the callback must have run within the call.
    Lua().DoString("UIManager.Instance:OpenView('UI/Panels/HomePanel', nil, function(go) opened = go.name end)");
    EXPECT_EQ(Lua().Global<std::string>("opened"), "HomePanel");
}

TEST_F(ViewsTest, CloseViewCallsItsCallbackBeforeTheViewIsDestroyed) {
    ui->OpenView("UI/Panels/HomePanel");
    // The callback looks the view up by name while it runs and records the answer, which turns the
    // order of callback and destruction into an entry that can be checked afterwards.
    Lua().DoString(R"(UIManager.Instance:CloseView('UI/Panels/HomePanel', function()
        calls[#calls + 1] = 'callback, view alive: ' .. tostring(not IsNull(GameObject.Find('HomePanel')))
    end))");
    // The path is no longer open as soon as CloseView returns; the frame after this lets the
    // object's destruction finish before the entries and children are checked.
    EXPECT_FALSE(ui->IsOpen("UI/Panels/HomePanel"));
    Frames(1);
    auto calls = Calls();
    auto cb = std::find(calls.begin(), calls.end(), "callback, view alive: true");
    auto destroyed = std::find(calls.begin(), calls.end(), "HomePanel destroy");
    ASSERT_NE(cb, calls.end());
    ASSERT_NE(destroyed, calls.end());
    // Both iterators point into the same vector, so the smaller one is the earlier call.
    EXPECT_LT(cb, destroyed);
    EXPECT_EQ(ViewObjects("HomePanel"), 0u);
    // A path that is not open: nothing, and its callback is not called.
    Lua().DoString("UIManager.Instance:CloseView('UI/Panels/HomePanel', function() error('must not run') end)");
    EXPECT_EQ(Exceptions("must not run"), 0);
}

TEST_F(ViewsTest, CloseAllViewClosesInOpeningOrderWithoutCallbacksOrLogLines) {
    ui->OpenView("UI/Panels/HomePanel");
    ui->OpenView("UI/Panels/MissionSelectionPanel");
    size_t lines = log.size();
    ui->CloseAllView();
    // Compared before the next frame runs, so that only lines written by CloseAllView itself could
    // change the count.
    EXPECT_EQ(log.size(), lines);
    EXPECT_TRUE(ui->OpenPaths().empty());
    Frames(1);
    auto calls = Calls();
    auto home = std::find(calls.begin(), calls.end(), "HomePanel destroy");
    auto missions = std::find(calls.begin(), calls.end(), "MissionSelectionPanel destroy");
    ASSERT_NE(home, calls.end());
    ASSERT_NE(missions, calls.end());
    EXPECT_LT(home, missions);
}

TEST_F(ViewsTest, AViewThatDoesNotOpenNamesItsModuleAndLeavesNothingBehind) {
    // Each case breaks at a different point: Missing has no catalog entry, Broken has a template
    // but no Lua module, NoTable returns 42, NoUpdate returns a table with only destroy, and
    // FailingInit raises an error in initPanel.
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"UI/Panels/Missing", "Asset key - Assets/FPS/Res/UI/Panels/Missing.prefab has no exist"},
        {"UI/Panels/Broken", "luauibase.require"},
        {"UI/Panels/NoTable", "the Lua module 'NoTable' did not return a table (it returned number)"},
        {"UI/Panels/NoUpdate", "the Lua module 'NoUpdate' has no function 'update'"},
        {"UI/Panels/FailingInit", "luauibase.initPanel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string err = OpenError(c.path);
        bool named = err.find(c.message) != std::string::npos;
        // The message may be in the exception or in a log line. The log is not cleared between
        // cases, so each case needs a message that no earlier case produces.
        for (auto& l : log) named |= l.condition.find(c.message) != std::string::npos;
        EXPECT_TRUE(named) << err;
        EXPECT_FALSE(ui->IsOpen(c.path));
        // The object is named after the last part of the path: "UI/Panels/NoTable" gives
        // "NoTable". No frame has run since the failure, so the half-built object must be gone
        // when OpenView returns.
        std::string name = std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
        EXPECT_EQ(ViewObjects(name), 0u);
    }
    // A second attempt fails with the script's own error text again, which shows that the first
    // failure did not leave the path recorded as open.
    EXPECT_NE(OpenError("UI/Panels/FailingInit").find("initPanel refused"), std::string::npos);
    // A view whose initialisation failed never opened: its destroy is not called.
    Frames(1);
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FailingInit destroy"), 0);
    // Once the module is mended, opening the path again works.
    Write("resources/Lua/UI/NoUpdate.lua", vtest::RecordingView("NoUpdate"));
    // require returns the table kept in package.loaded, so without this line the old module
    // without update would be used and the rewritten file never read.
    Lua().DoString("package.loaded['Lua/UI/NoUpdate'] = nil");
    ui->OpenView("UI/Panels/NoUpdate");
    EXPECT_TRUE(ui->IsOpen("UI/Panels/NoUpdate"));
    EXPECT_EQ(ViewObjects("NoUpdate"), 1u);
}

TEST_F(ViewsTest, AViewDestroyedElsewhereStaysRecordedUntilClosed) {
    ui->OpenView("UI/Panels/HomePanel");
    // This destroys the object without telling the manager. The path stays recorded, so the next
    // OpenView creates nothing; CloseView must cope with the missing object and drop the record
    // before a new view can be built.
    engine::Object::DestroyImmediate(ui->GetView("UI/Panels/HomePanel"));
    ui->OpenView("UI/Panels/HomePanel");
    EXPECT_EQ(ViewObjects("HomePanel"), 0u);
    ui->CloseView("UI/Panels/HomePanel");
    ui->OpenView("UI/Panels/HomePanel");
    EXPECT_EQ(ViewObjects("HomePanel"), 1u);
}

TEST_F(ViewsTest, QuittingCallsNoViewDestroyWhileTheStartModuleIsStillDestroyedAtTeardown) {
    ui->OpenView("UI/Panels/HomePanel");
    engine_->SendApplicationQuit();
    EXPECT_TRUE(ui->GetView("UI/Panels/HomePanel")->GetComponent<LuaBaseBehaviour>()->isQuit);
    // Taken before the teardown, because the Lua state cannot be asked for it afterwards; the
    // handle itself is then checked for having become invalid.
    lua::Table calls = Lua().Global<lua::Table>("calls");
    // The log hook stays in place until TearDown, so the line printed by the start module's
    // destroy is still collected while the engine goes down.
    engine_.reset();  // the end of the process tears every object down
    EXPECT_EQ(Infos("start module destroyed"), 1);
    for (auto& l : log) EXPECT_EQ(l.condition.find("HomePanel destroy"), std::string::npos);
    EXPECT_FALSE(calls.valid());  // the state closed with the service
}

TEST_F(ViewsTest, TheCanvasesTakeViewsKeepingTheirWorldPose) {
    GameObject* go = GameObject::Create("Loose");
    go->transform()->set_position({3, 4, 5});
    go->transform()->set_localScale({2, 2, 2});
    ui->AddViewToBgCanvas(go->transform());
    EXPECT_EQ(go->transform()->parent(), ui->bgCanvas());
    EXPECT_NEAR(go->transform()->position().y, 4.0f, 1e-5f);
    ui->AddViewToLaunchCanvas(go->transform());
    EXPECT_EQ(go->transform()->parent(), ui->launchCanvas());
    // The position survives both moves, but the local scale does not: it was set to 2 and ends as
    // 1.
    EXPECT_EQ(go->transform()->localScale().x, 1.0f);
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-5f);
}

TEST_F(ViewsTest, TheBackgroundPictureShowsTheSpriteAndADragReachesTheScript) {
    engine::Texture2D texture(4, 4);
    auto sprite = engine::Sprite::Create(&texture, {0, 0, 4, 4});
    ui->SetBgImage(sprite.get());
    auto* image = ui->bgCanvas()->Find("BgImage")->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), sprite.get());

    auto* relay = GameObject::Create("Stick")->AddComponent<InputBehaviour>();
    // Passing the component as a global lets the script set its onDragEvent directly, as a view
    // script would.
    Lua().SetGlobal("relay", relay);
    Lua().DoString("drags = {} relay.onDragEvent = function(d) drags[#drags + 1] = d.x .. ',' .. d.y end");
    engine::PointerEventData drag;
    drag.delta = {3, -2};
    relay->OnDrag(drag);
    // With the handler cleared, the second OnDrag must neither fail nor add an entry, so `drags`
    // keeps the one from the first. The numbers reach Lua as floats, hence "3.0" and not "3".
    Lua().DoString("relay.onDragEvent = nil");
    relay->OnDrag(drag);
    EXPECT_EQ(Lua().Global<std::vector<std::string>>("drags"), std::vector<std::string>{"3.0,-2.0"});
}

TEST_F(ViewsTest, TheBackgroundCameraIsPlacedAtOnceOrAnimatedWithOutCubicEasing) {
    // The first three numbers are the position and the next three the Euler angles; they take
    // effect without a frame.
    ui->SetBgCameraTransformInfo(1, 2, 3, 0, 90, 0);
    engine::Transform* cam = ui->bgCamera();
    EXPECT_NEAR(cam->position().z, 3.0f, 1e-5f);
    EXPECT_NEAR(cam->eulerAngles().y, 90.0f, 1e-3f);
    ui->BgCameraAnim(0, 0, 10, 0, 0, 0, 1.0f);
    Frames(30);  // half way in time; out-cubic is 7/8 of the way there
    // Out-cubic is 1 - (1 - t)^3, so t = 0.5 gives 0.875 and z = 3 + 7 * 0.875 = 9.125. At that
    // point one frame moves z by about 0.09, so the tolerance also catches an animation that is a
    // frame early or late.
    EXPECT_NEAR(cam->localPosition().z, 3.0f + 7.0f * 0.875f, 0.05f);
    // 70 frames in all are more than the one second of the animation, so it has to rest exactly on
    // its target and not run past it.
    Frames(40);
    EXPECT_NEAR(cam->localPosition().z, 10.0f, 1e-4f);
    EXPECT_NEAR(cam->localEulerAngles().y, 0.0f, 1e-3f);
    ui->SetBgCameraActive(false);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
}

// The background's ambient light, as the scripts switch it: flat grey, then the skybox again with
// the grey left stored but unused.
TEST_F(ViewsTest, EnvironmentLightingSwitchesBetweenFlatGreyAndTheSkybox) {
    auto& render = engine::RenderSettings::Current();
    // Kept to show that switching to the skybox while no grey has been set leaves the stored
    // colour alone.
    const engine::Color before = render.ambientSkyColor;
    const engine::Color grey{180.0f / 255.0f, 180.0f / 255.0f, 180.0f / 255.0f, 1.0f};
    ui->SetEnvironmentLightingSetting(false);
    EXPECT_EQ(render.ambientMode, engine::AmbientMode::Skybox);
    EXPECT_EQ(render.ambientSkyColor, before) << "the skybox setting changes no colour";
    Lua().DoString("UIManager.Instance:SetEnvironmentLightingSetting(true)");
    EXPECT_EQ(render.ambientMode, engine::AmbientMode::Flat);
    EXPECT_EQ(render.ambientSkyColor, grey);
    EXPECT_EQ(render.ambientLight(), grey);
    Lua().DoString("UIManager.Instance:SetEnvironmentLightingSetting(false)");
    EXPECT_EQ(render.ambientMode, engine::AmbientMode::Skybox);
    EXPECT_EQ(render.ambientSkyColor, grey);
}

// The home scene's first view, by how the player arrived.
TEST_F(ViewsTest, SelectOpenPanelOpensTheViewOfTheArrivalAndReportsTheSceneChange) {
    // `from` is read only when `view` is set, so the last case can leave both null.
    struct Case {
        int state;
        const char* view;  // null: nothing
        const char* from;
    } cases[] = {{0, "UI/Panels/HomePanel", "launcher"},
                 {1, "UI/Panels/MissionSelectionPanel", "fps"},
                 {3, "UI/Panels/DemoArmoryPanel", "fps"},
                 {2, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ui->CloseAllView();
        // Counted after CloseAllView, so that anything reported by closing the previous case's
        // view is not taken for an event of this one.
        size_t before = Events().size();
        GlobalVariable::resultOperateState = c.state;
        // SelectOpenPanel is called directly and no frame runs, so the view and the event checked
        // below come from this call.
        GameObject::Create("Home")->AddComponent<SceneHome>()->SelectOpenPanel();
        auto events = Events();
        if (!c.view) {
            EXPECT_TRUE(ui->OpenPaths().empty());
            EXPECT_EQ(events.size(), before);
            continue;
        }
        EXPECT_EQ(ui->OpenPaths(), (std::vector<std::string>{c.view}));
        // Exactly one new event, and the check must stop the test on failure because back() below
        // relies on it.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back().name, "zav_scene_change");
        // The parameters are compared as a whole object, so an additional key would fail the test
        // too.
        EXPECT_EQ(events.back().params, (nlohmann::json{{"fromScenes", c.from}, {"toScenes", "home"}}));
    }
}

}  // namespace
