// The asset database, the loaded built-in resources and the addressable operations belong to the
// engine that loaded them: another engine running at the same time, or the one after, starts
// from nothing and never sees or ends them.
#include <gtest/gtest.h>

#include "engine/resources/Addressables.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

using engine::Addressables;
using engine::AssetDatabase;
using engine::Engine;
using engine::Ref;
using engine::Resources;
using engine::Texture2D;

constexpr const char* kKey = "Assets/FPS/Res/HotFix/manifest.json";

class EngineAssetsTest : public vtest::EngineTest {};

TEST_F(EngineAssetsTest, AnotherEngineAtTheSameTimeLoadsItsOwnAndEndsOnlyThose) {
    Ref<Texture2D> outer(Resources::Load<Texture2D>("Textures/white"));
    ASSERT_TRUE(outer);
    auto handle = Addressables::LoadAssetAsync<engine::TextAsset>(kKey);
    handle.WaitForCompletion();
    ASSERT_TRUE(handle.IsDone());
    size_t outerLive = AssetDatabase::Instance().LiveCount();
    ASSERT_GT(outerLive, 0u);

    Ref<Texture2D> inner;
    {
        Engine other(Settings());
        EXPECT_EQ(AssetDatabase::Instance().LiveCount(), 0u);
        EXPECT_EQ(Addressables::OperationCount(), 0u);
        inner = Ref<Texture2D>(Resources::Load<Texture2D>("Textures/white"));
        ASSERT_TRUE(inner);
        EXPECT_NE(inner.get(), outer.get());
        Resources::UnloadUnusedAssets();
        Addressables::Shutdown();
        AssetDatabase::Instance().SetContentRoot(dataDir);  // a tool pointing its engine elsewhere
    }
    EXPECT_FALSE(inner);
    EXPECT_TRUE(outer);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(Addressables::ReferenceCount(kKey), 1);
    EXPECT_EQ(AssetDatabase::Instance().LiveCount(), outerLive);
    EXPECT_EQ(AssetDatabase::Instance().contentRoot(), Settings().contentRoot);
}

TEST_F(EngineAssetsTest, TheEngineAfterStartsFromNothing) {
    Ref<Texture2D> first(Resources::Load<Texture2D>("Textures/white"));
    AssetDatabase::Instance().SetContentRoot(dataDir);
    engine_.reset();
    EXPECT_FALSE(first);
    // With no engine there is nothing to release.
    Resources::UnloadUnusedAssets();
    Addressables::Shutdown();
    EXPECT_THROW(AssetDatabase::Instance(), std::logic_error);

    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_EQ(AssetDatabase::Instance().contentRoot(), Settings().contentRoot);  // no override left behind
    EXPECT_EQ(AssetDatabase::Instance().LiveCount(), 0u);
    EXPECT_TRUE(Resources::Load<Texture2D>("Textures/white"));
}

}  // namespace
