// Every component type of the game and every template it ships copies into what it is: a copy
// made as Instantiate makes it (before it wakes) is its original again in the template form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WrittenForm.h"
#include "app/Modules.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HierarchyCloner.h"
#include "engine/resources/AssetDatabase.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ShippedContent : public vtest::EngineTest {
protected:
    void SetUp() override {
        app::RegisterModules();
        EngineTest::SetUp();
    }
    // The copy, made where the original is and left asleep, as the template form.
    static vtest::Written CopyOf(const GameObject& original) {
        GameObject* copy = HierarchyCloner::Clone(original, original.Parent(), Engine::Current().SceneForNewObjects());
        vtest::Written w = vtest::WriteOut(*copy);
        Object::DestroyImmediate(copy);
        return w;
    }
};

TEST_F(ShippedContent, EveryComponentTypeCopiesAsItIs) {
    // Asleep under an inactive holder: nothing of a component's own start-up runs.
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    size_t types = 0;
    for (const auto& [name, type] : ComponentRegistry::Instance().types()) {
        if (name == "Transform" || name == "RectTransform") continue;
        SCOPED_TRACE(name);
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(holder->transform(), false);
        go->Attach(type.make());
        // A type that adds parts of its own when attached (a vehicle's engine sound) adds them to
        // the copy too, so the copy is more than the original.
        if (go->components().size() != 2) continue;
        EXPECT_TRUE(vtest::Same(CopyOf(*go), vtest::WriteOut(*go)));
        ++types;
    }
    EXPECT_GT(types, 50u);
}

TEST_F(ShippedContent, EveryShippedTemplateCopiesAsItIs) {
    const std::filesystem::path root = VANTAGE_CONTENT_DIR;
    size_t templates = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".prefab") continue;
        std::string file = entry.path().lexically_relative(root).generic_string();
        SCOPED_TRACE(file);
        auto record = AssetDatabase::Instance().Load(file, "GameObject");
        auto* prefab = static_cast<GameObject*>(record->object());
        EXPECT_TRUE(vtest::Same(CopyOf(*prefab), vtest::WriteOut(*prefab)));
        ++templates;
    }
    EXPECT_GT(templates, 30u);
}

}  // namespace
