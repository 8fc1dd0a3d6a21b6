// Gun cards and part tiles filled from Lua tables, with their badges, stars, selection marks and
// selection callbacks, and the errors of bad tables.
#include "armory/WidgetFixture.h"
#include "armory/ArmoryItem.h"
#include "armory/PartItem.h"
#include "engine/ui/Toggle.h"

namespace armory_test {
namespace {

using FPS::Scripts::UI::Armory::ArmoryItem;
using FPS::Scripts::UI::Armory::PartItem;

using ListItems = WidgetTest;

// Spawns the ArmoryItem and PartItem templates, fills them through Init with Lua tables and reads
// the resulting texts, sprites and active flags from the child widgets. Sprites are compared by
// identity with the entries of the item's own lists, so the tests fix which list index each state,
// part or star uses. Later calls such as UpdateData and UpdateCheckMark change only their share of
// what Init set. Bad input surfaces as an exception, whereas a failing toggle callback ends up in
// the error log.
TEST_F(ListItems, ACardShowsItsBadgeLevelAndName) {
    struct Case {
        int state;
        bool badge;
        const char* text;
        engine::Color color;
        int sprite;
    };
    // The badge sprites run against the states: Owned, state 1, uses TypeBgList[1] and Equipped,
    // state 2, uses TypeBgList[0]. The -1 of state 0 is never used as an index, because that case
    // has no badge.
    for (const Case& c : {Case{0, false, "", {}, -1}, Case{1, true, "Owned", engine::Color::white(), 1},
                          Case{2, true, "Equipped", engine::Color(0, 1, 1, 1), 0}}) {
        SCOPED_TRACE(c.state);
        auto* card = Spawn("ArmoryItem");
        // The template starts out inactive, and Init is what shows the card.
        ASSERT_FALSE(card->activeSelf());
        auto* item = card->GetComponent<ArmoryItem>();
        item->Init(Table("{id = 1001, name = 'M14', lv = 3, type = 1, price = 1200, state = " +
                         std::to_string(c.state) + "}"));
        EXPECT_TRUE(card->activeSelf());
        EXPECT_EQ(ActiveAt(card, "TypeBg"), c.badge);
        EXPECT_EQ(TextAt(card, "GameObject/Lv"), "Lv.3");
        EXPECT_EQ(TextAt(card, "GameObject/Name"), "M14");
        EXPECT_EQ(item->dId(), 1001);
        EXPECT_EQ(item->dPrice(), 1200);
        if (c.badge) {
            EXPECT_EQ(TextAt(card, "TypeBg/Type"), c.text);
            EXPECT_EQ(At(card, "TypeBg/Type")->GetComponent<engine::Text>()->color, c.color);
            EXPECT_EQ(ImageAt(card, "TypeBg")->sprite(), item->TypeBgList[static_cast<size_t>(c.sprite)].get());
        }
    }
}

TEST_F(ListItems, EveryToggleSubscriptionCallsTheNewestCallback) {
    auto* card = Spawn("ArmoryItem");
    state->SetGlobal("card", card->GetComponent<ArmoryItem>());
    Run(R"(
        calls = {}
        card:Init({id = 1, name = 'A', lv = 1, type = 1, price = 0, state = WeaponState.Owned})
        card:AddToggleCheckChangeCall(function(...) calls[#calls + 1] = 'old' .. select('#', ...) end)
        card:AddToggleCheckChangeCall(function(...) calls[#calls + 1] = 'new' .. select('#', ...) end)
    )");
    // The card keeps one callback but adds a toggle subscription with each call, so one change
    // runs 'new' twice and 'old' not at all. The 0 after each name is the argument count: the
    // toggle's value is not passed on.
    card->GetComponent<engine::Toggle>()->set_isOn(true);
    EXPECT_EQ(Run("return table.concat(calls, ',')").As<std::string>(), "new0,new0");
    EXPECT_NE(ErrorOf([&] { Run("card:AddToggleCheckChangeCall(nil)"); }).find("AddToggleCheckChangeCall needs a function"),
              std::string::npos);
    // A callback that fails is reported; the toggle itself goes on.
    Run("card:AddToggleCheckChangeCall(function() error('card script bug') end)");
    // The exception must not leave set_isOn. It reaches `errors` through the log hook of the
    // fixture.
    card->GetComponent<engine::Toggle>()->set_isOn(false);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("card script bug"), std::string::npos);
}

TEST_F(ListItems, ATileLightsItsStarsAndKeepsItsMarkOnUpdate) {
    auto* tile = Spawn("PartItem");
    auto* item = tile->GetComponent<PartItem>();
    item->Init(Table("{type = WeaponPart.Muzzle, stars = 2, price = 300}"), 1);
    EXPECT_EQ(TextAt(tile, "Name"), "Muzzle");
    // Part numbers start at 1 and list indices at 0, so Muzzle, number 3, uses PartIconList[2].
    EXPECT_EQ(ImageAt(tile, "Part")->sprite(), item->PartIconList[2].get());
    EXPECT_EQ(ImageAt(tile, "Background/Checkmark")->sprite(), item->BorderIconList[1].get());
    // Draws the five stars as text, '*' where the sprite is StarsIconList[0], the lit one, and '.'
    // otherwise.
    auto lit = [&] {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += ImageAt(tile, "Stars/Star" + std::to_string(i))->sprite() == item->StarsIconList[0].get() ? '*' : '.';
        return s;
    };
    EXPECT_EQ(lit(), "**...");
    // UpdateData takes no mark, so the border chosen by Init must survive. The star count may
    // arrive as a string.
    item->UpdateData(Table("{type = 3, stars = '4', price = 300}"));
    EXPECT_EQ(lit(), "****.");
    EXPECT_EQ(ImageAt(tile, "Background/Checkmark")->sprite(), item->BorderIconList[1].get());
    item->UpdateCheckMark(0);
    EXPECT_EQ(ImageAt(tile, "Background/Checkmark")->sprite(), item->BorderIconList[0].get());
    // An inactive star is not one of the stars.
    At(tile, "Stars/Star1")->SetActive(false);
    // With Star1 inactive, two stars fall on Star0 and Star2, and Star3 is the first unlit one.
    // Counting children by position would have lit Star1 unseen.
    item->UpdateData(Table("{type = 3, stars = 2, price = 300}"));
    EXPECT_EQ(ImageAt(tile, "Stars/Star2")->sprite(), item->StarsIconList[0].get());
    EXPECT_EQ(ImageAt(tile, "Stars/Star3")->sprite(), item->StarsIconList[1].get());
}

TEST_F(ListItems, BadTablesAndListsAreErrorsNamingTheEntryAndTheValue) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string error;
    };
    // Each call spawns a new tile, so a case cannot see what an earlier one left.
    auto tile = [this](const std::string& table, int mark) {
        Spawn("PartItem")->GetComponent<PartItem>()->Init(Table(table), mark);
    };
    auto card = [this](const std::string& table) { Spawn("ArmoryItem")->GetComponent<ArmoryItem>()->Init(Table(table)); };
    // The reported sprite number is the computed index, not the value from the table: type 7 looks
    // for sprite 6 and type 0 for sprite -1. A mark is used as an index unchanged.
    const std::vector<Case> cases = {
        {"a part outside the list", [&] { tile("{type = 7, stars = 1, price = 0}", 0); },
         "PartItem: PartIconList has no sprite 6 (it holds 6)"},
        {"a part index 0", [&] { tile("{type = 0, stars = 1, price = 0}", 0); },
         "PartItem: PartIconList has no sprite -1 (it holds 6)"},
        {"a mark outside the list", [&] { tile("{type = 1, stars = 1, price = 0}", 2); },
         "PartItem: BorderIconList has no sprite 2 (it holds 2)"},
        {"stars as a fraction", [&] { tile("{type = 1, stars = 1.5, price = 0}", 0); },
         "PartItem: \"stars\" holds 1.5, which is not an integer"},
        {"a card without a name", [&] { card("{id = 1, lv = 1, type = 1, price = 0, state = 0}"); },
         "ArmoryItem: the table has no \"name\""},
        {"a card level in words", [&] { card("{id = 1, name = 'A', lv = 'three', type = 1, price = 0, state = 0}"); },
         "ArmoryItem: \"lv\" holds \"three\", which is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.call), c.error);
    }
}

}  // namespace
}  // namespace armory_test
