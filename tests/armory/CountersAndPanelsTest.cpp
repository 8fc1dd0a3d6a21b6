// The counters of ResUiUtil on the game clock, and the panel helpers' tweens, which end with
// their objects.
#include "armory/WidgetFixture.h"
#include "armory/RebuildLayoutUtil.h"
#include "armory/TipPanelAnim.h"
#include "armory/TransitionsPanelAnim.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace armory_test {
namespace {

using FPS::Scripts::UI::Common::ResUiUtil;

using Counters = WidgetTest;

// Drives ResUiUtil's counters and the two animated panels frame by frame and reads the labels,
// alphas and positions in between. Frames takes a frame count and a step in seconds, so each check
// sits at a known time on the tween. Counters are started from Lua and from C++, and the utility
// remembers the last one, which tweener and DoKill act on. The count of active tweens shows
// whether closing an object also ended its animation.
TEST_F(Counters, ThousandsSeparators) {
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"},           {7, "7"},           {999, "999"},           {1000, "1,000"},
        {1234567, "1,234,567"}, {-1000, "-1,000"}, {-999, "-999"}, {-2147483648LL, "-2,147,483,648"},
    };
    // The sign does not count as a digit, so -999 gets no comma. The last value is the lowest
    // 32-bit integer, whose magnitude does not fit in an int.
    for (auto& [n, text] : cases) EXPECT_EQ(ResUiUtil::WithCommas(n), text) << n;
}

TEST_F(Counters, ACounterReachesItsEndOverGameTimeAndStopsWithItsLabel) {
    auto* label = engine::GameObject::Create("Coins", true)->AddComponent<engine::Text>();
    label->transform()->SetParent(canvas->transform(), false);
    state->SetGlobal("label", label);
    Run("ResUiUtil.DoTextNumChange(label, 1000, 1234567, 1.0)");
    Frames(1, 0.5f);
    std::string halfway = label->text;
    EXPECT_NE(halfway, "1,234,567");
    // Each value from 1,000 up to the end has a comma, so one must be there whatever the easing.
    EXPECT_NE(halfway.find(','), std::string::npos);
    // The game clock drives it: with time stopped it does not move.
    engine::Time::set_timeScale(0);
    Frames(3, 0.5f);
    EXPECT_EQ(label->text, halfway);
    engine::Time::set_timeScale(1);
    // Together with the first 0.5 s these frames pass the duration of 1.0 s; the three frames with
    // time stopped add nothing.
    Frames(2, 0.5f);
    EXPECT_EQ(label->text, "1,234,567");

    // A counter whose label goes (its view closed) ends without writing again.
    Run("ResUiUtil.DoTextNumChange(label, 0, 50000, 2.0)");
    // Holds the tween itself, so that its state can still be asked after the label is gone.
    auto tween = ResUiUtil::tweener();
    Frames(1, 0.5f);
    engine::Object::Destroy(label->gameObject());
    Frames(2, 0.5f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(Counters, DoKillStopsTheLastCounterWhereItStands) {
    auto* a = engine::GameObject::Create("A", true)->AddComponent<engine::Text>();
    auto* b = engine::GameObject::Create("B", true)->AddComponent<engine::Text>();
    ResUiUtil::DoTextNumChange(a, 0, 100, 1.0f);
    ResUiUtil::DoTextNumChange(b, 0, 100, 1.0f);
    Frames(1, 0.25f);
    // Only b's counter is remembered, as it was started last. The four frames that follow give a's
    // counter its full second.
    ResUiUtil::DoKill();
    std::string stopped = b->text;
    Frames(4, 0.25f);
    EXPECT_EQ(b->text, stopped);
    EXPECT_EQ(a->text, "100") << "the earlier counter runs on";
    EXPECT_EQ(ErrorOf([] { ResUiUtil::TextAddComma(nullptr, 1); }), "ResUiUtil.TextAddComma: needs a text label");
    ResUiUtil::DebugTry();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Try To Lua Make");
}

using Panels = WidgetTest;

TEST_F(Panels, ATipRisesFadesInThenOut) {
    auto* tip = Spawn("TipPanel");
    auto* rect = static_cast<engine::RectTransform*>(tip->transform());
    auto* group = tip->GetComponent<engine::CanvasGroup>();
    // Taken before the first frame, while the panel is still in its starting place.
    float targetY = rect->rect().y + 100;
    // The step is tiny so that Start runs and the tweens begin with almost no time gone.
    Frames(1, 0.0001f);  // Start
    EXPECT_NEAR(group->alpha(), 0, 0.01f);
    // After about 1.4 s the rise and the fade in are done; 0.7 s more completes the fade out.
    Frames(14, 0.1f);
    EXPECT_NEAR(group->alpha(), 1, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition().y, targetY, 1e-3f);
    Frames(7, 0.1f);
    EXPECT_NEAR(group->alpha(), 0, 1e-4f);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(Panels, ClosingAPanelKillsItsTweens) {
    for (const char* name : {"TipPanel", "TransitionsPanel"}) {
        SCOPED_TRACE(name);
        auto* panel = Spawn(name);
        Frames(2, 0.1f);
        // Proves that tweens were running, without which the zero after the destroy would mean
        // nothing.
        EXPECT_GT(engine::Tweens::ActiveCount(), 0);
        engine::Object::Destroy(panel);
        Frames(1, 0.1f);
        EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    }
    // The flash goes up and down again.
    auto* flash = Spawn("TransitionsPanel");
    auto* group = flash->GetComponent<engine::CanvasGroup>();
    Frames(1, 0.0001f);
    // The peak is reached by 0.4 s, and the alpha is back to 0 after 0.5 s more.
    Frames(4, 0.1f);
    EXPECT_NEAR(group->alpha(), 1, 1e-4f);
    Frames(5, 0.1f);
    EXPECT_NEAR(group->alpha(), 0, 1e-4f);
}

TEST_F(Panels, RefreshNowLaysOutEveryFitterAtOnce) {
    auto* card = Spawn("ArmoryItem");
    card->SetActive(true);
    auto* bottom = static_cast<engine::RectTransform*>(card->transform()->Find("GameObject"));
    At(card, "GameObject/Name")->GetComponent<engine::Text>()->text = "A much longer gun name";
    float before = bottom->rect().width;
    state->SetGlobal("card", card);
    // No frame runs between the text change and the width check, so the layout must happen within
    // the call.
    Run("RebuildLayoutUtil.RefreshNow(card)");
    EXPECT_GT(bottom->rect().width, before);
    EXPECT_NE(ErrorOf([&] { Run("RebuildLayoutUtil.RefreshNow(nil)"); }).find("needs a scene object"), std::string::npos);
}

}  // namespace
}  // namespace armory_test
