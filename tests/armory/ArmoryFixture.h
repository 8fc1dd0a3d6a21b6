#pragma once
// A fresh engine on the real content with a screen-space canvas, the armory's behaviours
// registered, a Lua state that knows the engine, UI, tweens, assets and the armory, and helpers
// that instantiate the armory's templates and hand Lua tables to them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "armory/ArmoryModule.h"
#include "armory/ResUiUtil.h"
#include "assets/AssetsModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneLoader.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "launch/GlobalVariable.h"
#include "support/EngineFixture.h"
#include "util/ProcessWide.h"

namespace armory_test {

class ArmoryTest : public vtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiModule();
        engine::RegisterTweenModule();
        RegisterArmoryModule();
        Framework::Utilities::ProcessWide::ResetAll();
        canvas = engine::GameObject::Create("Canvas", true)->AddComponent<engine::Canvas>();
        state = std::make_unique<engine::lua::State>();
        auto registry = std::make_shared<engine::lua::Registry>();
        engine::lua::RegisterEngineLua(*registry);
        engine::RegisterUiLua(*registry);
        engine::RegisterTweenLua(*registry);
        RegisterAssetsLua(*registry);
        RegisterArmoryLua(*registry);
        state->Register(registry);
        hook = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook);
        Framework::Utilities::ProcessWide::ResetAll();
        state.reset();
        EngineTest::TearDown();
    }

    // An instance of "Assets/FPS/Res/UI/Armory/<name>.prefab" on the canvas.
    engine::GameObject* Spawn(const std::string& name) {
        auto record = engine::AssetDatabase::Instance().Load("addressables/FPS/Res/UI/Armory/" + name + ".prefab",
                                                             "GameObject");
        templates.push_back(record);
        return engine::Instantiate(static_cast<engine::GameObject*>(record->object()), canvas->transform());
    }
    // A Lua table made by the chunk "return <code>".
    engine::lua::Table Table(const std::string& code) {
        return state->DoString("return " + code).As<engine::lua::Table>();
    }
    engine::lua::Value Run(const std::string& code) { return state->DoString(code); }
    // The message of the error `fn` throws, "" when none.
    template <class F>
    static std::string ErrorOf(F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // The sprite file of the armory's own sprite `name`.
    static std::string SpriteFile(const std::string& name) {
        return "addressables/FPS/Res/UI/Armory/Sprites/" + name + ".sprite";
    }

    engine::Canvas* canvas = nullptr;
    std::unique_ptr<engine::lua::State> state;
    std::vector<std::shared_ptr<engine::AssetRecord>> templates;
    std::vector<std::string> errors;
    int hook = 0;
};

}  // namespace armory_test
