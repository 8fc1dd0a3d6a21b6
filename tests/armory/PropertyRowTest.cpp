// The property rows: values, bars and gains for each kind of property, the warnings against the
// selected level, the requirement rows, and errors to the script for bad tables and templates.
#include "armory/WidgetFixture.h"
#include "armory/WarnProperty.h"
#include "armory/WeaponProperty.h"

namespace armory_test {
namespace {

using FPS::Scripts::UI::Armory::WarnProperty;
using FPS::Scripts::UI::Armory::WeaponProperty;

// Drives the armory's property rows and requirement rows from Lua tables and checks what their
// widgets then show. A test calls Row, which spawns a template, keeps it in the shared row field
// and runs Init on its WeaponProperty; the small readers then look up texts, bar fills and icons
// on whichever row was made last. UpdateProperty previews an upgrade, ResetIncrease ends the
// preview and RefreshPropertyInitValue makes a new value the base. Warnings also depend on the
// level table in GlobalVariable, which SelectLevel sets and which outlives a single row.
class PropertyRows : public WidgetTest {
public:
    // A row of the template "PropertyRow_<name>", set up from the gun table `gun`.
    WeaponProperty* Row(const std::string& name, const std::string& gun) {
        // Replaces the row of an earlier call, so the readers below follow the newest one; a loop
        // over cases can call Row again without destroying the old row, which stays on the canvas.
        row = Spawn("PropertyRow_" + name);
        auto* property = row->GetComponent<WeaponProperty>();
        property->Init(Table(gun));
        return property;
    }
    std::string Value() { return TextAt(row, "Progress/TotalValue"); }
    std::string Gain() { return TextAt(row, "Progress/GameObject/IncreaseValue"); }
    bool GainShown() { return ActiveAt(row, "Progress/GameObject/IncreaseValue"); }
    float CurrentBar() { return ImageAt(row, "Progress/Current")->fillAmount(); }
    float PreviewBar() { return ImageAt(row, "Progress/Increase")->fillAmount(); }
    bool WarnShown() { return ActiveAt(row, "Image/WarnImage"); }
    engine::Sprite* WarnSprite() { return ImageAt(row, "Image/WarnImage")->sprite(); }
    // The level is shared state rather than part of a row: a row made before or after this call is
    // judged against the same table.
    void SelectLevel(const std::string& level) { GlobalVariable::SelectedLevelTb = Table(level); }

    engine::GameObject* row = nullptr;
};

// Takes each kind through Init, a preview and its cancellation. A bar is the value over its
// maximum: damage 40 of 100 fills 0.4, and a bonus of 15 previews 55 and fills 0.55. Stability is
// held as a fraction and shown in percent, so 0.35 reads 35%.
TEST_F(PropertyRows, EachKindShowsItsValueBarAndGain) {
    struct Case {
        const char* name;
        std::string gun, upgrade;
        std::string value;
        float bar;
        std::string gain, previewed;
        float previewBar;
    };
    // Two cases carry more than their numbers. The range comes in as the string '300' and must
    // still be read as a number. The reload fills 2.4 / 12 = 0.2 although its table gives a
    // maximum of 5, which would have made 0.48.
    const std::vector<Case> cases = {
        {"Damage", "{id = 1001, damageInit = 40, damageMax = 100}", "{damageBonus = 15}", "40", 0.4f, "+15", "55", 0.55f},
        {"Range", "{id = 1001, rangeInit = '300', rangeMax = 600}", "{rangeBonus = 60}", "300", 0.5f, "+60", "360", 0.6f},
        {"Zoom", "{id = 1001, zoomInit = 4.0, zoomMax = 8}", "{zoomBonus = 2}", "4", 0.5f, "+2", "6", 0.75f},
        {"ClipSize", "{id = 1001, clipsizeInit = 5, clipsizeMax = 20}", "{clipsizeBonus = 5}", "5", 0.25f, "+5", "10", 0.5f},
        {"Stability", "{id = 1001, stabilityInit = 0.35, stabilityMax = 1}", "{stabilityBonus = 0.1}", "35%", 0.35f, "+10%", "45%", 0.45f},
        // Reload bars are scaled to 12 seconds; a shorter reload is the gain and has no bar.
        {"Reload", "{id = 1001, reloadInit = 2.4, reloadMax = 5}", "{reloadBonus = 0.4}", "2.4s", 0.2f, "-0.4s", "2s", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* property = Row(c.name, c.gun);
        EXPECT_EQ(property->dId(), 1001);
        EXPECT_EQ(TextAt(row, "Progress/GameObject/PropertyName"), c.name);
        EXPECT_EQ(Value(), c.value);
        EXPECT_NEAR(CurrentBar(), c.bar, 1e-6f);
        EXPECT_FALSE(WarnShown());
        property->UpdateProperty(Table(c.upgrade));
        EXPECT_TRUE(GainShown());
        EXPECT_EQ(Gain(), c.gain);
        EXPECT_EQ(Value(), c.previewed);
        EXPECT_NEAR(PreviewBar(), c.previewBar, 1e-6f);
        EXPECT_NEAR(CurrentBar(), c.bar, 1e-6f) << "the current bar stays during a preview";
        // Ending the preview must undo all of it: the gain is hidden, the preview bar emptied and
        // the text set back to the value from Init, since nothing was bought.
        property->ResetIncrease();
        EXPECT_FALSE(GainShown());
        EXPECT_EQ(PreviewBar(), 0.0f);
        EXPECT_EQ(Value(), c.value);
    }
}

// A maximum of 0 must give an empty bar instead of a division by zero. The gain label appears for
// a positive bonus only, but a negative bonus still counts in the previewed value: 40 - 5 shows 35
// with no gain beside it.
TEST_F(PropertyRows, AGainOfZeroOrLessShowsNoGainAndAZeroMaximumAnEmptyBar) {
    auto* property = Row("Damage", "{id = 1, damageInit = 40, damageMax = 0}");
    EXPECT_EQ(CurrentBar(), 0.0f);
    property->UpdateProperty(Table("{damageBonus = 0}"));
    EXPECT_FALSE(GainShown());
    EXPECT_EQ(PreviewBar(), 0.0f);
    EXPECT_EQ(Value(), "40");
    property->UpdateProperty(Table("{damageBonus = -5}"));
    EXPECT_FALSE(GainShown());
    EXPECT_EQ(Value(), "35");
}

// Buying an upgrade hands the row a fresh gun table, from which only the current value is taken.
// The 999 is there to be ignored: the bar has to read 55 / 100 = 0.55, not 55 / 999.
TEST_F(PropertyRows, AnUpgradeTakesTheNewValueAndKeepsTheMaximum) {
    auto* property = Row("Damage", "{id = 1, damageInit = 40, damageMax = 100}");
    property->UpdateProperty(Table("{damageBonus = 15}"));
    property->RefreshPropertyInitValue(Table("{damageInit = 55, damageMax = 999}"));
    EXPECT_EQ(Value(), "55");
    EXPECT_NEAR(CurrentBar(), 0.55f, 1e-6f);
    EXPECT_EQ(property->currentMax(), 100.0f);
    EXPECT_EQ(property->currentTemp(), 55.0f);
}

// The warning level is 0 for none, 1 when the recommended need is missed and 2 when the minimum is
// missed too. For damage, 55 lies between 50 and 60 and gives 1, 45 gives 2, and exactly 60 gives
// 0, so meeting the need is enough. Reload compares the other way round: 3.5 - 0.4 = 3.1 is above
// the minimum need of 3 and gives 2.
TEST_F(PropertyRows, WarningsCompareThePreviewWithTheSelectedLevel) {
    struct Case {
        const char* name;
        std::string gun, upgrade;
        int level;
    };
    const std::string need = "{damageNeed = 60, damageMinNeed = 50, reloadNeed = 2, reloadMinNeed = 3}";
    const std::vector<Case> cases = {
        {"Damage", "{id = 1, damageInit = 40, damageMax = 100}", "{damageBonus = 15}", 1},  // 55
        {"Damage", "{id = 1, damageInit = 40, damageMax = 100}", "{damageBonus = 5}", 2},   // 45
        {"Damage", "{id = 1, damageInit = 40, damageMax = 100}", "{damageBonus = 20}", 0},  // 60
        // Lower is better for the reload time: the previewed 2.5 s is above 2 but within 3.
        {"Reload", "{id = 1, reloadInit = 2.9, reloadMax = 5}", "{reloadBonus = 0.4}", 1},
        {"Reload", "{id = 1, reloadInit = 3.5, reloadMax = 5}", "{reloadBonus = 0.4}", 2},
        // An upgrade that brings the reload down to the need clears the warning.
        {"Reload", "{id = 1, reloadInit = 2.4, reloadMax = 5}", "{reloadBonus = 0.4}", 0},
    };
    // One table holds the needs of both kinds, as a row reads just the keys of its own property.
    SelectLevel(need);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.upgrade);
        auto* property = Row(c.name, c.gun);
        property->UpdateProperty(Table(c.upgrade));
        EXPECT_EQ(property->GetWarnState(), c.level);
        EXPECT_FALSE(WarnShown()) << "GetWarnState leaves the widgets alone";
        // The flag decides whether the icon may show at all: with false it stays hidden even at
        // level 2, with true it shows when the level is above 0.
        property->RefreshWarnState(false);
        EXPECT_FALSE(WarnShown());
        property->RefreshWarnState(true);
        EXPECT_EQ(WarnShown(), c.level > 0);
        if (c.level > 0) {
            // Levels count from 1 and the icon list from 0, so level 1 uses icon 0 and level 2
            // uses icon 1.
            EXPECT_EQ(WarnSprite(), property->WarningIconList[c.level - 1].get());
            EXPECT_EQ(property->WarningIconList[c.level - 1].file(),
                      SpriteFile(c.level == 1 ? "warn_recommended" : "warn_minimum"));
        }
    }
}

// Without a preview the base value is judged: 40 is under the minimum of 50 and gives 2. The
// preview of 60 clears that, and cancelling must bring the 2 back rather than leave the previewed
// value in force.
TEST_F(PropertyRows, ACancelledPreviewIsNotJudged) {
    SelectLevel("{damageNeed = 60, damageMinNeed = 50}");
    auto* property = Row("Damage", "{id = 1, damageInit = 40, damageMax = 100}");
    EXPECT_EQ(property->GetWarnState(), 2);
    property->UpdateProperty(Table("{damageBonus = 20}"));
    EXPECT_EQ(property->GetWarnState(), 0);
    property->ResetIncrease();
    EXPECT_EQ(property->GetWarnState(), 2) << "the upgrade was not bought";
}

// No SelectLevel call here, so there is nothing to compare with; even a damage of 1 has to give
// level 0, and asking for the icon must not throw.
TEST_F(PropertyRows, WithoutASelectedLevelThereIsNoWarningAndNoError) {
    auto* property = Row("Damage", "{id = 1, damageInit = 1, damageMax = 100}");
    EXPECT_EQ(property->GetWarnState(), 0);
    property->RefreshWarnState(true);
    EXPECT_FALSE(WarnShown());
}

// Each case is a call that has to throw, paired with the complete message. The messages name the
// property kind and the offending key or value, which is what a script author gets to see.
TEST_F(PropertyRows, BadTablesAndTemplatesAreErrorsNamingTheRowAndTheValue) {
    struct Case {
        const char* name;
        std::function<void(PropertyRows&)> call;
        std::string error;
    };
    // Works on a row of its own and leaves the fixture's row field alone, which this lambda's name
    // hides inside the test.
    auto row = [](PropertyRows& t, const char* name, const std::string& gun) {
        t.Spawn(std::string("PropertyRow_") + name)->GetComponent<WeaponProperty>()->Init(t.Table(gun));
    };
    const std::vector<Case> cases = {
        {"an absent key", [&](PropertyRows& t) { row(t, "Damage", "{id = 1, damageMax = 100}"); },
         "WeaponProperty DAMAGE: the table has no \"damageInit\""},
        {"a fraction for an integer", [&](PropertyRows& t) { row(t, "Damage", "{id = 1, damageInit = 1.5, damageMax = 9}"); },
         "WeaponProperty DAMAGE: \"damageInit\" holds 1.5, which is not an integer"},
        {"a word for a number", [&](PropertyRows& t) { row(t, "Reload", "{id = 1, reloadInit = 'yes', reloadMax = 9}"); },
         "WeaponProperty RELOAD: \"reloadInit\" holds \"yes\", which is not a number"},
        {"a boolean for the id", [&](PropertyRows& t) { row(t, "Zoom", "{id = true, zoomInit = 1, zoomMax = 9}"); },
         "WeaponProperty ZOOM: \"id\" holds a boolean, which is not an integer"},
        {"no table", [&](PropertyRows& t) { t.Spawn("PropertyRow_Damage")->GetComponent<WeaponProperty>()->Init({}); },
         "WeaponProperty DAMAGE: needs the gun's property table"},
        {"a missing widget",
         [&](PropertyRows& t) {
             auto* r = t.Spawn("PropertyRow_Damage");
             // Destroyed at once, not at the end of the frame, because Init on the next line must
             // already find the child gone.
             engine::Object::DestroyImmediate(r->transform()->Find("Progress/TotalValue")->gameObject());
             r->GetComponent<WeaponProperty>()->Init(t.Table("{id = 1, damageInit = 1, damageMax = 9}"));
         },
         "WeaponProperty DAMAGE: has no child \"Progress/TotalValue\""},
        {"a type outside the enumeration",
         [&](PropertyRows& t) {
             auto* p = t.Spawn("PropertyRow_Damage")->GetComponent<WeaponProperty>();
             // The cast forces in a value the enumeration lacks. The table holds only an id, since
             // the type has to be rejected before any property key is looked up.
             p->Type = static_cast<FPS::Scripts::UI::Armory::WPropertyType>(7);
             p->Init(t.Table("{id = 1}"));
         },
         "WeaponProperty 7: property type 7 is not one of DAMAGE 1 ... RELOAD 6"},
        {"a level value that does not parse",
         [&](PropertyRows& t) {
             auto* p = t.Spawn("PropertyRow_Damage")->GetComponent<WeaponProperty>();
             p->Init(t.Table("{id = 1, damageInit = 1, damageMax = 9}"));
             // Set after Init has succeeded: the level's needs are parsed when the warning is
             // refreshed, so that is where the bad word surfaces.
             GlobalVariable::SelectedLevelTb = t.Table("{damageNeed = 'many', damageMinNeed = 1}");
             p->RefreshWarnState(true);
         },
         "WeaponProperty DAMAGE: \"damageNeed\" holds \"many\", which is not an integer"},
        {"a warning without its sprite",
         [&](PropertyRows& t) {
             GlobalVariable::SelectedLevelTb = t.Table("{damageNeed = 60, damageMinNeed = 50}");
             auto* p = t.Spawn("PropertyRow_Damage")->GetComponent<WeaponProperty>();
             // Leaves only icon 0. Damage 1 is below the minimum of 50, which makes level 2 and
             // asks for icon 1, the index named in the message.
             p->WarningIconList.resize(1);
             p->Init(t.Table("{id = 1, damageInit = 1, damageMax = 9}"));
             p->RefreshWarnState(true);
         },
         "WeaponProperty DAMAGE: WarningIconList has no sprite 1 (it holds 1)"},
        {"an update before Init",
         [&](PropertyRows& t) {
             t.Spawn("PropertyRow_Damage")->GetComponent<WeaponProperty>()->UpdateProperty(t.Table("{damageBonus = 1}"));
         },
         "WeaponProperty DAMAGE: its widgets are not set up (Init first) or are gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the level an earlier case selected, so that each case starts without one.
        GlobalVariable::Reset();
        // ErrorOf gives an empty string when nothing is thrown, so a call that wrongly succeeds
        // fails this comparison as well.
        EXPECT_EQ(ErrorOf([&] { c.call(*this); }), c.error);
    }
}

TEST_F(PropertyRows, ScriptsDriveARowAndSeeItsErrors) {
    row = Spawn("PropertyRow_Stability");
    state->SetGlobal("row", row->GetComponent<WeaponProperty>());
    // The script leaves ok and err as globals because the later chunks read them. The failing
    // update comes last on purpose: the 75% and 0.75 checked below show that an empty table throws
    // without disturbing the preview of 0.5 + 0.25.
    Run(R"(
        row:Init({id = 7, stabilityInit = 0.5, stabilityMax = 1})
        row:UpdateProperty({stabilityBonus = 0.25})
        ok, err = pcall(function() row:UpdateProperty({}) end)
    )");
    EXPECT_EQ(Value(), "75%");
    EXPECT_EQ(Run("return row.Type").As<int>(), 3);
    EXPECT_EQ(Run("return row.currentTemp").As<float>(), 0.75f);
    EXPECT_FALSE(Run("return ok").As<bool>());
    // Searches for the message instead of comparing the whole text, which leaves room for whatever
    // the Lua side puts around it.
    EXPECT_NE(Run("return err").As<std::string>().find("WeaponProperty STABILITY: the table has no \"stabilityBonus\""),
              std::string::npos);
    EXPECT_EQ(Run("return #row.WarningIconList").As<int>(), 2);
}

// Init has to bring a template that starts inactive into view, so the test first shrinks it to
// half size to see the scale put back to one. The property type counts from 1, making RELOAD, 6,
// use icon 5, whereas warnType is itself the index from 0: 1 picks the minimum icon. The value is
// shown without the unit that a WeaponProperty row adds.
TEST_F(PropertyRows, ARequirementRowShowsTheNeedWithItsIcons) {
    auto* warn = Spawn("WarnPropertyRow");
    ASSERT_FALSE(warn->activeSelf());
    warn->transform()->set_localScale({0.5f, 0.5f, 0.5f});
    warn->GetComponent<WarnProperty>()->Init(Table("{type = WPropertyType.RELOAD, value = 2.5, warnType = 1}"));
    EXPECT_TRUE(warn->activeSelf());
    EXPECT_EQ(warn->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(TextAt(warn, "Info/PropertyName"), "Reload");
    EXPECT_EQ(TextAt(warn, "Info/TotalValue"), "2.5");
    auto* rowBehaviour = warn->GetComponent<WarnProperty>();
    EXPECT_EQ(ImageAt(warn, "Image")->sprite(), rowBehaviour->PropertyIconList[5].get());
    EXPECT_EQ(rowBehaviour->PropertyIconList[5].file(), SpriteFile("property_reload"));
    EXPECT_EQ(ImageAt(warn, "Image/WarnImage")->sprite(), rowBehaviour->WarningIconList[1].get());
    EXPECT_EQ(rowBehaviour->WarningIconList[1].file(), SpriteFile("warn_minimum"));
    EXPECT_TRUE(ActiveAt(warn, "Image/WarnImage"));
    // Resized to the sprites' own sizes (8 x 8 pixels at 100 pixels per unit on the canvas).
    auto* icon = static_cast<engine::RectTransform*>(ImageAt(warn, "Image")->transform());
    EXPECT_NE(icon->sizeDelta, engine::Vector2(32, 32));

    // The bounds of both indexes and a missing key: type 0 lies just below the first property, and
    // warnType 2 just past a list of two icons.
    for (const auto& [table, error] : std::vector<std::pair<std::string, std::string>>{
             {"{type = 0, value = 1, warnType = 0}", "WarnProperty: \"type\" holds 0, which is not a property type 1..6"},
             {"{type = 1, value = 1, warnType = 2}", "WarnProperty: WarningIconList has no sprite 2 (it holds 2)"},
             {"{type = 1, warnType = 0}", "WarnProperty: the table has no \"value\""}}) {
        SCOPED_TRACE(table);
        const std::string& text = table;  // a lambda may not capture a structured binding before C++20
        EXPECT_EQ(ErrorOf([&] { Spawn("WarnPropertyRow")->GetComponent<WarnProperty>()->Init(Table(text)); }), error);
    }
}

}  // namespace
}  // namespace armory_test
