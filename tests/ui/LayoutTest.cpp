// Automatic layout: groups placing their children, size fitters, text sizes.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace ui_test {
namespace {

class LayoutTest : public UiTest {
protected:
    // The rectangle on the screen.
    static Rect OnScreen(RectTransform* rt) { return *RectTransformUtility::GetScreenRect(*rt); }

    // A child with the given preferred sizes (a LayoutElement), or of its own size when the group
    // does not control it.
    static RectTransform* Child(RectTransform* group, const std::string& name, Vector2 preferred) {
        auto* rt = NewRect(name, group, {}, preferred);
        auto* e = rt->gameObject()->AddComponent<LayoutElement>();
        e->set_preferredWidth(preferred.x);
        e->set_preferredHeight(preferred.y);
        return rt;
    }
};

void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) { ui_test::ExpectRect(r, {x, y, w, h}); }

TEST_F(LayoutTest, VerticalGroupWithPaddingAndSpacing) {
    struct Case {
        const char* name;
        bool controlHeight, expandHeight, controlWidth, reverse;
        TextAnchor alignment;
        // Each child's screen rectangle: x, y (lower left), width, height.
        std::vector<std::array<float, 4>> rects;
    };
    // The group spans (100, 100) to (400, 510); padding left 10, right 20, top 30, bottom 40;
    // spacing 5; the children prefer 50 x 50, 50 x 60 and 50 x 70.
    const std::vector<Case> cases = {
        {"preferred heights from the top", true, false, true, false, TextAnchor::UpperLeft,
         {{110, 430, 270, 50}, {110, 365, 270, 60}, {110, 290, 270, 70}}},
        {"the room left shared by flexible children", true, true, true, false, TextAnchor::UpperLeft,
         {{110, 380, 270, 100}, {110, 265, 270, 110}, {110, 140, 270, 120}}},
        {"their own sizes, aligned to the lower centre", false, false, false, false, TextAnchor::LowerCenter,
         {{220, 280, 50, 50}, {220, 215, 50, 60}, {220, 140, 50, 70}}},
        {"last child first", true, false, true, true, TextAnchor::UpperLeft,
         {{110, 290, 270, 50}, {110, 345, 270, 60}, {110, 410, 270, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* groupRect = NewRect(std::string("Group ") + c.name, {100, 100}, {300, 410});
        auto* group = groupRect->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->padding = {10, 20, 30, 40};
        group->spacing = 5;
        group->childControlHeight = c.controlHeight;
        group->childForceExpandHeight = c.expandHeight;
        group->childControlWidth = c.controlWidth;
        group->reverseArrangement = c.reverse;
        group->childAlignment = c.alignment;
        std::vector<RectTransform*> children = {Child(groupRect, "a", {50, 50}), Child(groupRect, "b", {50, 60}),
                                                Child(groupRect, "c", {50, 70})};
        LayoutRebuilder::ForceRebuildLayoutImmediate(groupRect);
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(children[i]->name());
            const auto& r = c.rects[i];
            ExpectRect(OnScreen(children[i]), r[0], r[1], r[2], r[3]);
        }
        // What the group asks of its own parent: padding, children and spacing.
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*groupRect), 260);
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*groupRect), 80);
    }
}

TEST_F(LayoutTest, HorizontalGroupSqueezesChildrenBetweenMinimumAndPreferred) {
    // Children of minimum 20 and preferred 100 in a group of 140 with spacing 10: the group
    // needs 50 at least and 210 at best, so 140 takes each child 90 / 160 of the way up: 65.
    auto* groupRect = NewRect("Row", {0, 0}, {140, 30});
    auto* group = groupRect->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childForceExpandWidth = false;
    RectTransform* kids[2];
    for (int i = 0; i < 2; ++i) {
        kids[i] = Child(groupRect, "k" + std::to_string(i), {100, 30});
        kids[i]->gameObject()->GetComponent<LayoutElement>()->set_minWidth(20);
    }
    // A child that ignores layout keeps its own rectangle; an inactive one takes no room.
    auto* loose = Child(groupRect, "loose", {7, 7});
    loose->gameObject()->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    Child(groupRect, "hidden", {500, 30})->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(groupRect);
    ExpectRect(OnScreen(kids[0]), 0, 0, 65, 30);
    ExpectRect(OnScreen(kids[1]), 75, 0, 65, 30);
    ExpectRect(OnScreen(loose), 0, 0, 7, 7);
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(*groupRect), 50);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*groupRect), 210);
}

TEST_F(LayoutTest, GridFillsRowsFromTheChosenCorner) {
    auto* groupRect = NewRect("Grid", {0, 0}, {400, 300});
    auto* grid = groupRect->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->set_constraintCount(2);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(NewRect("cell" + std::to_string(i), groupRect, {}, {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(groupRect);
    // Rows from the top: 0 1 / 2 3 / 4.
    ExpectRect(OnScreen(cells[0]), 0, 250, 100, 50);
    ExpectRect(OnScreen(cells[1]), 110, 250, 100, 50);
    ExpectRect(OnScreen(cells[3]), 110, 195, 100, 50);
    ExpectRect(OnScreen(cells[4]), 0, 140, 100, 50);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*groupRect), 160);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*groupRect), 210);

    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(groupRect);
    // The same cells mirrored within the three rows and two columns they use.
    ExpectRect(OnScreen(cells[0]), 110, 140, 100, 50);
    ExpectRect(OnScreen(cells[4]), 110, 250, 100, 50);
}

TEST_F(LayoutTest, TextsAreMeasuredAndSizeFittersFollowThem) {
    auto* label = NewRect("Label", {0, 0}, {0, 0});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "Hello";
    auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    // H .67 + e .5 + l .24 + l .24 + o .5 ems at 20, one line of 1.15 ems.
    EXPECT_NEAR(label->rect().width, 43, 1e-3f);
    EXPECT_NEAR(label->rect().height, 23, 1e-3f);

    // Markup takes no room; a bigger span measures bigger; bold is wider.
    text->text = "<color=#ff0000>Hello</color>";
    EXPECT_NEAR(text->preferredWidth(), 43, 1e-3f);
    text->text = "<size=40>Hello</size>";
    EXPECT_NEAR(text->preferredWidth(), 86, 1e-3f);
    text->supportRichText = false;
    EXPECT_GT(text->preferredWidth(), 150);
    text->supportRichText = true;
    text->text = "Hello";
    text->fontStyle = FontStyle::Bold;
    EXPECT_GT(text->preferredWidth(), 43);
    text->fontStyle = FontStyle::Normal;

    // Wrapped to a fixed width: "word" is 41.2 wide and a space 5.6, so two words fit in 100.
    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    label->sizeDelta = {100, 0};
    text->text = "word word word word word";
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    EXPECT_EQ(text->lines(), (std::vector<std::string>{"word word", "word word", "word"}));
    EXPECT_NEAR(label->rect().height, 3 * 23, 1e-3f);
    text->lineSpacing = 2;
    EXPECT_NEAR(text->preferredHeight(), 23 + 2 * 2 * 23, 1e-3f);
    text->lineSpacing = 1;
    // CJK characters are one em each and break anywhere; a long word breaks inside.
    text->text = "你好世界你好";
    EXPECT_NEAR(text->preferredWidth(), 120, 1e-3f);
    EXPECT_EQ(text->lines().size(), 2u);
    text->text = "wwwwwwwwww";  // 144 wide
    EXPECT_EQ(text->lines().size(), 2u);
    // Explicit line breaks, and no wrapping with horizontal overflow.
    text->text = "word word word\nword";
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->lines(), (std::vector<std::string>{"word word word", "word"}));
    text->text.clear();
    EXPECT_EQ(text->preferredHeight(), 0);
}

TEST_F(LayoutTest, AFitterSizesAGroupToItsChildrenAndCanvasesLayOutEveryFrame) {
    auto* listRect = NewRect("List", {0, 0}, {200, 10});
    listRect->pivot = {0, 1};  // grows downwards from its top edge
    auto* list = listRect->gameObject()->AddComponent<VerticalLayoutGroup>();
    list->padding = {0, 0, 8, 8};
    list->spacing = 4;
    list->childForceExpandHeight = false;
    auto* fitter = listRect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        auto* row = NewRect("row" + std::to_string(i), listRect, {}, {0, 0});
        auto* label = row->gameObject()->AddComponent<Text>();
        label->fontSize = 20;
        label->text = "Row " + std::to_string(i);
    }
    // No explicit rebuild: the canvas lays out at the end of the frame.
    Frames(1);
    EXPECT_NEAR(listRect->rect().height, 8 + 3 * 23 + 2 * 4 + 8, 1e-3f);
    auto* third = static_cast<RectTransform*>(listRect->GetChild(2));
    EXPECT_NEAR(third->rect().width, 200, 1e-3f);

    // A longer text wraps in its row and the list grows with it.
    third->gameObject()->GetComponent<Text>()->text = "word word word word word word word word";
    Frames(1);
    EXPECT_NEAR(listRect->rect().height, 8 + 4 * 23 + 2 * 4 + 8, 1e-3f);
}

}  // namespace
}  // namespace ui_test
