// The subsystems' registrations together: every component type offered to content is offered to
// scripts too, with every field it declares, read and written as content reads and writes it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Modules.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

namespace {

namespace lua = engine::lua;

bool Offers(const lua::ClassInfo* cls, const std::string& property) {
    for (; cls; cls = cls->base)
        for (const lua::PropertyInfo& p : cls->properties)
            if (p.name == property) return true;
    return false;
}

TEST(Modules, EveryComponentHasALuaClassWithEveryDeclaredField) {
    app::RegisterModules();
    auto registry = lua::BuildRegistry();
    std::vector<std::string> missing;
    for (const auto& [name, type] : engine::ComponentRegistry::Instance().types()) {
        const lua::ClassInfo* cls = registry->Find(type.type);
        if (!cls) {
            missing.push_back(name + " (no Lua class)");
            continue;
        }
        auto component = type.make();
        engine::FieldInspector fields;
        type.inspect(*component, fields);
        for (const auto& field : fields.out.items())
            if (!Offers(cls, field.key())) missing.push_back(name + "." + field.key());
    }
    EXPECT_THAT(missing, testing::IsEmpty());
}

// Registration is part of start-up and may run again (each test, each engine): a second run
// keeps every type as it was and lists each Lua registration once.
TEST(Modules, RegisteringAgainChangesNothing) {
    app::RegisterModules();
    const auto& types = engine::ComponentRegistry::Instance().types();
    std::map<std::string, const engine::ComponentType*> before;
    for (const auto& [name, type] : types) before[name] = &type;
    auto luaBefore = lua::Registrations().size();
    app::RegisterModules();
    std::map<std::string, const engine::ComponentType*> after;
    for (const auto& [name, type] : types) after[name] = &type;
    EXPECT_EQ(after, before);
    EXPECT_EQ(lua::Registrations().size(), luaBefore);
}

const lua::PropertyInfo* FindProperty(const lua::ClassInfo* cls, const std::string& name) {
    for (; cls; cls = cls->base)
        for (const lua::PropertyInfo& p : cls->properties)
            if (p.name == name) return &p;
    return nullptr;
}

class ModulesLuaTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        app::RegisterModules();
        state.Register(lua::BuildRegistry());
    }
    lua::State state{"modules test"};
};

// Every field offered from a declaration converts both ways: each is read and written back on a
// fresh component of each type (a type nobody registered for Lua would fail here).
TEST_F(ModulesLuaTest, EveryDeclaredFieldReadsAndWritesBackOnEveryComponent) {
    auto registry = lua::BuildRegistry();
    lua::Function roundTrip = state.DoString(R"(
        return function(obj, names)
            local bad = {}
            for _, n in ipairs(names) do
                local ok, err = pcall(function() local v = obj[n]; obj[n] = v end)
                if not ok then bad[#bad + 1] = tostring(err) end
            end
            return table.concat(bad, "; ")
        end)").As<lua::Function>();
    int checked = 0;
    for (const auto& [name, type] : engine::ComponentRegistry::Instance().types()) {
        const lua::ClassInfo* cls = registry->Find(type.type);
        ASSERT_NE(cls, nullptr) << name;
        auto component = type.make();
        engine::FieldInspector fields;
        type.inspect(*component, fields);
        std::vector<std::string> declared;
        for (const auto& field : fields.out.items()) {
            const lua::PropertyInfo* p = FindProperty(cls, field.key());
            if (p && p->declaredField) declared.push_back(field.key());
        }
        checked += static_cast<int>(declared.size());
        EXPECT_EQ(roundTrip.Call<std::string>(static_cast<engine::Component*>(component.get()), declared), "")
            << name;
    }
    EXPECT_GT(checked, 100);
}

// A field behind a setter keeps its bounds whichever way it is written.
TEST_F(ModulesLuaTest, AnAccessorFieldGoesThroughItsSetterFromContentAndFromScripts) {
    auto* go = engine::GameObject::Create("group");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    state.SetGlobal("group", group);
    state.DoString("group.alpha = 3");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_DOUBLE_EQ(state.DoString("group.alpha = 0.25 return group.alpha").As<double>(), 0.25);

    const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find("CanvasGroup");
    ASSERT_NE(type, nullptr);
    engine::ReadContext ctx;
    engine::Json content = {{"alpha", -2.0}, {"interactable", false}};
    engine::FieldReader reader(content, ctx);
    type->read(*group, reader);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(state.DoString("return group.interactable").As<bool>());
}

// Fields that had no hand-written binding reach scripts through the declaration alone.
TEST_F(ModulesLuaTest, DeclaredFieldsAreReadAndWrittenByValueAndCheckTheirType) {
    auto* go = engine::GameObject::Create("group");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    state.SetGlobal("group", group);
    state.DoString("group.ignoreParentGroups = true");
    EXPECT_TRUE(group->ignoreParentGroups);
    try {
        state.DoString("group.blocksRaycasts = 'yes'");
        FAIL() << "a string was taken for a boolean";
    } catch (const lua::Error& e) {
        EXPECT_THAT(e.message(), testing::HasSubstr("CanvasGroup.blocksRaycasts"));
    }
    engine::Object::DestroyImmediate(go);
    try {
        state.DoString("return group.alpha");
        FAIL() << "a destroyed component's field was read";
    } catch (const lua::Error& e) {
        EXPECT_THAT(e.message(), testing::HasSubstr("destroyed"));
    }
}

}  // namespace
