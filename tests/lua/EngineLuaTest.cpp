// The engine's classes seen from Lua: objects and their null-on-destroy references, identity,
// value types, the clock and settings, the log.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "support/EngineFixture.h"

namespace lua = engine::lua;
using engine::GameObject;

namespace {

// Checks the engine's Lua bindings from both sides: chunks passed to Run or ErrorOf read and
// change engine objects, and the C++ side compares the outcome with its own view or sets globals
// for the script to use. The fixture keeps one Lua state on top of the running engine, created
// after it and closed before it. The shutdown test turns that order round, with a second state
// owned by a component in the scene, to see what finalizers get once the scene or the engine is
// going.
class EngineLuaTest : public vtest::EngineTest {
protected:
    // The base class starts the engine first, because the scripts create objects in it. The
    // registry is filled before Register hands it to the state.
    void SetUp() override {
        vtest::EngineTest::SetUp();
        state = std::make_unique<lua::State>();
        auto reg = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*reg);
        state->Register(reg);
    }
    // Closing the state runs the finalizers left in it, so it goes while the engine still exists.
    // A test may already have released the state, since resetting an empty pointer does nothing.
    void TearDown() override {
        state.reset();
        vtest::EngineTest::TearDown();
    }
    lua::Value Run(const std::string& code) { return state->DoString(code); }
    // Turns a raised lua::Error into its text for substring checks. A chunk that succeeds gives a
    // marker holding none of the expected phrases, so a missing error fails the test; other
    // exception types pass through.
    std::string ErrorOf(const std::string& code) {
        try {
            state->DoString(code);
        } catch (const lua::Error& e) {
            return e.message();
        }
        return "(no error)";
    }
    std::unique_ptr<lua::State> state;
};

TEST_F(EngineLuaTest, ScriptsBuildAndMoveObjects) {
    auto v = Run(R"(
        local root = GameObject("Root")
        local child = GameObject("Child")
        child.transform:SetParent(root.transform)
        root.transform.position = Vector3(1, 2, 3)
        child.transform.localPosition = Vector3.up * 2
        return child.transform.position.y + root.transform.childCount)");
    // The root's y of 2, plus the child's local offset of 2, plus one child makes 5.
    EXPECT_FLOAT_EQ(v.As<float>(), 2 + 2 + 1);
    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->childCount(), 1);
    // A slash in the name walks from parent to child, so this also proves that SetParent took
    // effect.
    EXPECT_EQ(Run("return GameObject.Find('Root/Child').name").As<std::string>(), "Child");
}

TEST_F(EngineLuaTest, ADestroyedObjectIsGoneForScripts) {
    GameObject* go = GameObject::Create("Doomed");
    // Both references are stored while the object lives; the same two Lua values are asked again
    // after it is destroyed.
    state->SetGlobal("go", go);
    state->SetGlobal("tr", go->transform());
    EXPECT_FALSE(Run("return IsNull(go)").As<bool>());
    // The transform goes with its object, so `tr` has to turn null as well, though it was not
    // destroyed by name.
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(Run("return IsNull(go) and IsNull(tr) and Object.IsNull(go) and IsNull(nil)").As<bool>());
    EXPECT_NE(ErrorOf("go:SetActive(false)").find("GameObject.SetActive: the GameObject has been destroyed"),
              std::string::npos);
    EXPECT_NE(ErrorOf("return tr.position").find("Transform.position: the Transform has been destroyed"),
              std::string::npos);
    EXPECT_EQ(Run("return tostring(go)").As<std::string>(), "GameObject (destroyed)");
    // Passed back to C++, a destroyed object is null.
    EXPECT_TRUE(Run("return Object.IsNull(go)").As<bool>());
}

TEST_F(EngineLuaTest, OneObjectIsOneValueInLua) {
    GameObject* go = GameObject::Create("Same");
    state->SetGlobal("a", go);
    state->SetGlobal("b", go);
    // rawequal bypasses metamethods, so both globals must hold the very same Lua value, not two
    // wrappers that compare equal.
    EXPECT_TRUE(Run("return rawequal(a, b) and a == a.transform.gameObject").As<bool>());
    // Table keys are matched by raw equality too; with a separate wrapper for each push, the
    // lookup through `b` would find nil.
    EXPECT_TRUE(Run("local t = {[a] = 1}; return t[b] == 1").As<bool>());
    EXPECT_FALSE(Run("return a == GameObject('Other')").As<bool>());
    // A component pushed as its base type still shows its own class.
    engine::Component* asComponent = go->transform();
    state->SetGlobal("c", asComponent);
    EXPECT_TRUE(Run("return c.childCount == 0 and c == a.transform").As<bool>());
}

TEST_F(EngineLuaTest, ValueTypesHaveFieldsConstructorsAndArithmetic) {
    // Each expression boils down to one number. For instance 2 * (1, 2, 3) minus (0, 0, 1) has z =
    // 6 - 1 = 5, and Rect(1, 2, 3, 4) starts at x 1 with width 3, so xMax is 4.
    struct Case {
        const char* expr;
        float expected;
    } cases[] = {
        {"(Vector3(1, 2, 3) + Vector3.one).z", 4},
        {"(2 * Vector3(1, 2, 3) - Vector3(0, 0, 1)).z", 5},
        {"(-Vector2(1, 2)).y", -2},
        {"Vector3(3, 4, 0).magnitude", 5},
        {"Vector3.Dot(Vector3.right, Vector3.up)", 0},
        {"Vector3.Cross(Vector3.right, Vector3.up).z", 1},
        {"(Quaternion.Euler(0, 90, 0) * Vector3.forward).x", 1},
        {"Quaternion.Euler(Vector3(0, 90, 0)).eulerAngles.y", 90},
        {"(Color(1, 0.5, 0) * 2).g", 1},
        {"Color.Lerp(Color.black, Color.white, 0.25).r", 0.25f},
        {"Rect(1, 2, 3, 4).xMax", 4},
        {"(function() local v = Vector3(1, 1, 1); v.y = 5; v:Normalize(); return v.sqrMagnitude end)()", 1},
    };
    // The tolerance absorbs the float rounding of rotations and square roots; the expression is
    // printed to tell which case failed.
    for (const auto& c : cases) EXPECT_NEAR(Run(std::string("return ") + c.expr).As<float>(), c.expected, 1e-4) << c.expr;
    // Value types compare by their components, so two vectors built separately are equal, unlike
    // two game objects.
    EXPECT_TRUE(Run("return Vector3(1, 2, 3) == Vector3(1, 2, 3) and Vector3.zero ~= Vector3.one").As<bool>());
    EXPECT_EQ(Run("return tostring(Vector3(1, 2.5, -3))").As<std::string>(), "(1.0, 2.5, -3.0)");
    EXPECT_EQ(Run("return ColorUtility.ToHtmlStringRGBA(Color.cyan)").As<std::string>(), "00FFFFFF");
    // Whole-number bounds draw a whole number below the upper one; others a float.
    EXPECT_TRUE(Run("for i = 1, 50 do local v = Random.Range(0, 3); if math.type(v) ~= 'integer' or v < 0 or v > 2 "
                    "then return false end end return math.type(Random.Range(0.0, 1)) == 'float'")
                    .As<bool>());
    EXPECT_NEAR(Run("local q = Random.rotationUniform; return q.x*q.x + q.y*q.y + q.z*q.z + q.w*q.w").As<float>(), 1, 1e-5);
    auto v = Run("return Vector3(1, 2, 3)").As<engine::Vector3>();
    EXPECT_EQ(v, engine::Vector3(1, 2, 3));
    // The parse gives two results, the success flag and then the colour.
    EXPECT_TRUE(Run("local ok, c = ColorUtility.TryParseHtmlString('#FF0000'); return ok and c == Color.red").As<bool>());
    // A value read from a property is a copy, as in C#: changing it changes nothing else.
    EXPECT_FLOAT_EQ(Run("local g = GameObject(); local p = g.transform.position; p.x = 9; return g.transform.position.x")
                        .As<float>(),
                    0);
}

TEST_F(EngineLuaTest, ClockScreenSettingsAndLog) {
    // Three frames of half a second put the clock at 1.5.
    Frames(3, 0.5f);
    EXPECT_EQ(Run("return Time.frameCount").As<int>(), 3);
    EXPECT_FLOAT_EQ(Run("return Time.time").As<float>(), 1.5f);
    Run("Time.timeScale = 0.5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_NE(ErrorOf("Time.deltaTime = 1").find("property 'deltaTime' of Time is read-only"), std::string::npos);
    Run("Screen.sleepTimeout = SleepTimeout.NeverSleep; PlayerPrefs.SetInt('lives', 3)");
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    // The stored 3 plus the default 7 for a key that was not set makes 10.
    EXPECT_EQ(Run("return PlayerPrefs.GetInt('lives') + PlayerPrefs.GetInt('none', 7)").As<int>(), 10);
    EXPECT_EQ(Run("return Application.persistentDataPath").As<std::string>(), dataDir.string());

    std::vector<std::pair<engine::LogType, std::string>> lines;
    engine::Log::AddMainThreadHook(
        [&](const std::string& c, const std::string&, engine::LogType t) { lines.emplace_back(t, c); });
    Run("print('a', 1, nil); Debug.LogWarning('careful', 2); Log.Error('bad')");
    // Stops here on a wrong count, because the checks below index the vector.
    ASSERT_EQ(lines.size(), 3u);
    // print separates its arguments with tabs and writes nil out, while LogWarning below joins
    // them with a space.
    EXPECT_EQ(lines[0], std::make_pair(engine::LogType::Log, std::string("a\t1\tnil")));
    EXPECT_EQ(lines[1], std::make_pair(engine::LogType::Warning, std::string("careful 2")));
    EXPECT_EQ(lines[2], std::make_pair(engine::LogType::Error, std::string("bad")));
}

// A state that closes with its object, as the game's Lua host's does when the engine goes.
class StateHolder : public engine::Behaviour {
public:
    // Destroyed along with the component, which closes the state and runs its finalizers in the
    // middle of the scene's teardown.
    std::unique_ptr<lua::State> state;
};

TEST_F(EngineLuaTest, FinalizersAtShutdownGetErrorsNotAGoneScene) {
    std::vector<std::string> warnings;
    // An error inside a finalizer has no caller to reach, so it is looked for among the logged
    // warnings.
    engine::Log::AddMainThreadHook([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.push_back(c);
    });
    auto reg = std::make_shared<lua::Registry>();
    lua::RegisterEngineLua(*reg);
    auto* holder = GameObject::Create("Host")->AddComponent<StateHolder>();
    holder->state = std::make_unique<lua::State>("host");
    holder->state->Register(reg);
    // Each finalizer calls into the engine while (or after) it tears its scenes down.
    const char* finalizers = R"(
        local probe = GameObject("Probe")
        local function late(fn) return setmetatable({}, {__gc = fn}) end
        keep = {
            late(function() GameObject("Late") end),
            late(function() probe.transform:SetParent(nil) end),
            late(function() GameObject.Find("Host/Probe"); GameObject.Find("Probe") end),
            late(function() Object.Destroy(probe) end),
        })";
    // The global `keep` holds the four tables reachable, so their finalizers wait until the state
    // closes.
    holder->state->DoString(finalizers);
    // A state that outlives the engine altogether.
    state->DoString(finalizers);
    // The order is the point of the test: the engine takes the holder's state down with its scene,
    // and the fixture's state closes afterwards with no engine left.
    engine_.reset();
    state.reset();
    // Two messages tell the two situations apart. The checks ask for at least one of each, since
    // the four finalizers need not all end in the same error.
    int shuttingDown = 0, noEngine = 0;
    for (const auto& w : warnings) {
        if (w.find("no scene takes new objects") != std::string::npos) ++shuttingDown;
        if (w.find("no engine is running") != std::string::npos) ++noEngine;
    }
    EXPECT_GE(shuttingDown, 1) << ::testing::PrintToString(warnings);
    EXPECT_GE(noEngine, 1) << ::testing::PrintToString(warnings);
}

}  // namespace
