// GlobalRes on the packaged content: the battle preload behind the launch bar (once per
// process), the home preload, the "Textures/Cards" rule and delayed release.
#include <cmath>

#include <gtest/gtest.h>

#include "AssetsFixture.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Material.h"
#include "engine/resources/Sprite.h"

namespace {

using engine::Addressables;
using vtest::AssetsTest;

// Cache entries are looked up by asset key, an underscore and the type asked for, which is why the
// tests append "_Texture2D" or "_GameObject" to these keys.
const std::string kCard = "Assets/FPS/Res/Textures/Cards/card_01.jpg";
const std::string kBoom = "Assets/FPS/Res/FX/Prefab/FX_boomb.prefab";

TEST_F(AssetsTest, BattlePreloadReportsRisingProgressEndingAtExactlyOne) {
    std::vector<float> progress;
    EXPECT_FALSE(GlobalRes::HasBattlePreloaded());
    // The callback writes to a local by reference, so the vector has to outlive the task.
    auto task = GlobalRes::PreloadBattleRes([&](float p) { progress.push_back(p); });
    EXPECT_TRUE(GlobalRes::HasBattlePreloaded());  // set before anything is loaded
    // Until gives up after 100 frames without failing, so completion is asserted separately before
    // the result is read.
    Until(task);
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
    ASSERT_EQ(progress.size(), 8u);  // three templates, three clips, two materials
    // Each of the eight assets adds one eighth: 0.125 after the first, 0.25 after the second, up
    // to 1. Eighths are exact in a float, so the first and last values can be compared without a
    // tolerance.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(progress.front(), 0.125f);
    // IndexOf gives -1 for a line that was never logged, so the start index is checked before the
    // finish is compared with it.
    int start = IndexOf(">>> GlobalRes >> LoadOtherRes Start ...");
    int finish = IndexOf(">>> GlobalRes >> LoadOtherRes Finish ...");
    ASSERT_GE(start, 0);
    EXPECT_GT(finish, start);
    EXPECT_GT(IndexOf(">>> LoadByLabel >> label:preload_audio"), IndexOf(">>> LoadByLabel >> label:preload_gameObject"));
    EXPECT_TRUE(AddressableUtils::Cached(kBoom + "_GameObject"));
    EXPECT_TRUE(AddressableUtils::Cached("Assets/FPS/Res/Sounds/carmove.mp3_AudioClip"));
    // The cast gives null both when the entry is missing and when it holds another type, so one
    // assertion covers both.
    auto* night = dynamic_cast<engine::Material*>(
        AddressableUtils::Cached("Assets/FPS/Res/Citys/Classical_city/Materials/building_a.mat_Material"));
    ASSERT_TRUE(night);
    EXPECT_TRUE(night->HasProperty("_EmissionColor"));
    EXPECT_TRUE(errors.empty());

    // Once per process: the second preload completes at once and reports nothing.
    lines.clear();
    // The log was cleared just before, so an empty log afterwards speaks for the second call
    // alone. The extra frames give a late callback the chance to show up.
    int calls = 0;
    auto again = GlobalRes::PreloadBattleRes([&](float) { ++calls; });
    EXPECT_TRUE(again.IsCompleted());
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(lines.empty());
}

// The returned task does not stand for the loads: it is complete before any frame has run, while
// the cache is still empty. Code that needs the atlases or materials has to let frames pass first,
// as the ten frames here do.
TEST_F(AssetsTest, HomePreloadCompletesAtOnceAndFillsTheCacheInTheBackground) {
    auto task = GlobalRes::PreLoadHomeRes();
    EXPECT_TRUE(task.IsCompleted());
    int start = IndexOf(">>>>>>> PreLoadHomeRes --- Start .");
    int finish = IndexOf(">>>>>>> PreLoadHomeRes --- Finish .");
    ASSERT_GE(start, 0);
    // Both label loads have started, not finished, when Finish is logged.
    EXPECT_GT(IndexOf(">>> LoadByLabel >> label:preload_spriteatlas"), start);
    EXPECT_LT(IndexOf(">>> LoadByLabel >> label:preload_materials"), finish);
    EXPECT_EQ(AddressableUtils::CacheCount(), 0u);
    Frames(10);
    auto* atlas = dynamic_cast<engine::SpriteAtlas*>(
        AddressableUtils::Cached("Assets/FPS/Res/UI/Atlas/home_atlas.spriteatlas_SpriteAtlas"));
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->GetSprite("icon_gun"));
    EXPECT_TRUE(AddressableUtils::Cached("Assets/FPS/Res/UI/Atlas/cards_atlas.spriteatlas_SpriteAtlas"));
    EXPECT_TRUE(AddressableUtils::Cached("Assets/FPS/Res/Citys/Classical_city/Materials/building_b.mat_Material"));
}

// A path under "Textures/Cards" is loaded and cached as Texture2D even through the untyped Load,
// while any other path goes in under "_Object". The typed LoadTexture2D therefore finds the same
// card instance that Load returned.
TEST_F(AssetsTest, CardPathsLoadAsTexturesAndOthersAsPlainObjects) {
    auto* card = GlobalRes::Load(kCard);
    ASSERT_TRUE(dynamic_cast<engine::Texture2D*>(card));
    EXPECT_EQ(AddressableUtils::Cached(kCard + "_Texture2D"), card);
    EXPECT_TRUE(Has(">>> AddressableUtils >> Load > Key:" + kCard + "_Texture2D, Type:Texture2D"));

    auto* clip = GlobalRes::Load("Assets/FPS/Res/Sounds/carmove.mp3");
    ASSERT_TRUE(dynamic_cast<engine::AudioClip*>(clip));
    EXPECT_EQ(AddressableUtils::Cached("Assets/FPS/Res/Sounds/carmove.mp3_Object"), clip);
    // With the addressable switch off, the same call reads the built-in resources.
    EXPECT_TRUE(dynamic_cast<engine::AudioClip*>(GlobalRes::Load("Sounds/click", false)));
    EXPECT_TRUE(GlobalRes::Load<engine::Texture2D>("Textures/white", false));
    EXPECT_EQ(GlobalRes::LoadTexture2D(kCard), card);
}

// The overload with a function returns the template only when it is already cached; otherwise it
// returns null and the function gets the template on a later frame.
TEST_F(AssetsTest, TemplatesLoadSynchronouslyOrThroughAFunction) {
    auto* tpl = GlobalRes::LoadGameObject(kBoom);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(GlobalRes::LoadTransform(kBoom), tpl->transform());
    engine::GameObject* got = nullptr;
    // Cached: the function runs at once and the template comes back.
    EXPECT_EQ(GlobalRes::LoadGameObject(kBoom, [&](engine::GameObject* g) { got = g; }), tpl);
    EXPECT_EQ(got, tpl);
    // Not cached: nothing comes back now; the function receives it later. No function: nothing breaks.
    const std::string smoke = "Assets/FPS/Res/FX/Prefab/FX_FireSmoke.prefab";
    // Cleared because the cached call above left the first template here, which would satisfy the
    // later assertion without any new load.
    got = nullptr;
    EXPECT_EQ(GlobalRes::LoadGameObject(smoke, [&](engine::GameObject* g) { got = g; }), nullptr);
    EXPECT_EQ(GlobalRes::LoadGameObject("Assets/FPS/Res/FX/Prefab/FX_BulletHole.prefab", nullptr), nullptr);
    Frames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name(), "FX_FireSmoke");
    // The smoke template is in the cache by now, and the copy is told apart from it by the
    // "(Clone)" suffix.
    auto* copy = GlobalRes::Instantiate<engine::GameObject>(smoke);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "FX_FireSmoke(Clone)");
}

TEST_F(AssetsTest, DelayedReleaseWaitsWholeMilliseconds) {
    // The Ref tests false once its object is destroyed, so it shows that the texture itself went
    // and not just its cache entry.
    engine::Ref<engine::Texture2D> card(GlobalRes::LoadTexture2D(kCard));
    ASSERT_TRUE(card);
    GlobalRes::Release<engine::Texture2D>(kCard, 0.5f);
    EXPECT_TRUE(AddressableUtils::Cached(kCard + "_Texture2D"));
    // 49 frames of 0.01 s make 0.49 s, just short of the 0.5 s delay. Two more make 0.51 s, which
    // is past it even if the summed steps round slightly low.
    Frames(49, 0.01f);
    EXPECT_TRUE(AddressableUtils::Cached(kCard + "_Texture2D"));
    Frames(2, 0.01f);
    EXPECT_FALSE(AddressableUtils::Cached(kCard + "_Texture2D"));
    EXPECT_FALSE(card);
    EXPECT_EQ(Addressables::ReferenceCount(kCard), 0);
    // A key never loaded: the release does nothing, later.
    GlobalRes::Release<engine::Texture2D>("Assets/never.png", 0.1f);
    Frames(20, 0.01f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AssetsTest, NoDelayReleasesAtOnce) {
    GlobalRes::LoadTexture2D(kCard);
    // No frame runs between the release and the check, so a zero delay must take effect inside the
    // call.
    GlobalRes::Release<engine::Texture2D>(kCard, 0.0f);
    EXPECT_FALSE(AddressableUtils::Cached(kCard + "_Texture2D"));
}

TEST(GlobalResDelay, SecondsBecomeWholeMilliseconds) {
    struct Case {
        float seconds;
        int ms;
    };
    // Fractions of a millisecond are cut off, not rounded: 0.0015 s is 1.5 ms and gives 1, and
    // 0.0009 s gives 0. Negative and NaN delays become 0, and 1e12 s is held at the largest 32-bit
    // integer instead of overflowing.
    for (auto c : {Case{0.5f, 500}, Case{1.25f, 1250}, Case{0.0015f, 1}, Case{0.0009f, 0}, Case{0.1f, 100},
                   Case{-2.0f, 0}, Case{std::nanf(""), 0}, Case{1e12f, 2147483647}})
        EXPECT_EQ(GlobalRes::DelayMilliseconds(c.seconds), c.ms) << c.seconds;
}

}  // namespace
