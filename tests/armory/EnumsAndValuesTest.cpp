// The one mapping between the configuration's and the armory's part and attribute numbers, and
// how values from the scripts are read through their text.
#include "armory/ArmoryEnums.h"
#include "armory/ArmoryFixture.h"
#include "armory/ScriptValues.h"

namespace armory_test {
namespace {

using namespace FPS::Scripts;
using namespace FPS::Scripts::UI::Armory;

// Pins the enumeration numbers and the conversions in both directions, then the reading of numbers
// from text and from Lua tables. ParseWholeNumber and ParseDecimal return an empty optional for
// text they refuse, while ReadInt, ReadDecimal and ReadText take a table, a key and the caller's
// name and throw an error that begins with that name.
TEST(ArmoryEnums, PartsAndAttributesMeetByName) {
    using C = Configs::GunComponentType;
    using P = GameEnum::WeaponPart;
    // The numbers differ between the two sides, so a cast cannot replace the mapping: MUZZLE is 1,
    // which as a WeaponPart would be Ammo. GRIP pairs with Grid and SIGHT with Scope.
    const std::vector<std::tuple<C, int, P, int>> parts = {
        {C::MUZZLE, 1, P::Muzzle, 3}, {C::AMMO, 2, P::Ammo, 1},  {C::BODY, 3, P::Body, 2},
        {C::GRIP, 4, P::Grid, 4},     {C::SIGHT, 5, P::Scope, 5}, {C::MAGAZINE, 6, P::Magazine, 6},
    };
    for (auto [component, componentNumber, part, partNumber] : parts) {
        EXPECT_EQ(static_cast<int>(component), componentNumber);
        EXPECT_EQ(static_cast<int>(part), partNumber);
        EXPECT_EQ(ToWeaponPart(component), part);
        EXPECT_EQ(ToGunComponentType(part), component);
    }
    using A = Configs::GunAttributeType;
    using W = WPropertyType;
    // Here the two sides are one apart, 0 to 5 against 1 to 6, and three pairs have different
    // names, such as CARTRIDGE_LIMIT and CLIPSIZE.
    const std::vector<std::tuple<A, int, W, int>> attributes = {
        {A::DAMAGE, 0, W::DAMAGE, 1},       {A::DISTANCE, 1, W::RANGE, 2}, {A::STABILITY, 2, W::STABILITY, 3},
        {A::ZOOM, 3, W::ZOOM, 4},           {A::CARTRIDGE_LIMIT, 4, W::CLIPSIZE, 5},
        {A::RELOAD_TIME, 5, W::RELOAD, 6},
    };
    for (auto [attribute, attributeNumber, property, propertyNumber] : attributes) {
        EXPECT_EQ(static_cast<int>(attribute), attributeNumber);
        EXPECT_EQ(static_cast<int>(property), propertyNumber);
        EXPECT_EQ(ToPropertyType(attribute), property);
        EXPECT_EQ(ToAttributeType(property), attribute);
    }
    // Numbers just outside each enumeration give no value instead of a neighbouring member.
    EXPECT_EQ(ToWeaponPart(static_cast<C>(0)), std::nullopt);
    EXPECT_EQ(ToGunComponentType(static_cast<P>(7)), std::nullopt);
    EXPECT_EQ(ToPropertyType(static_cast<A>(6)), std::nullopt);
    EXPECT_EQ(ToAttributeType(static_cast<W>(0)), std::nullopt);
}

TEST(ArmoryValues, TextParsesAsTheFieldReads) {
    struct Case {
        const char* text;
        std::optional<int> whole;
        std::optional<double> decimal;
    };
    // A whole number may be written as a decimal or with an exponent, as long as its value is
    // integral and fits an int: "4e1" is 40, but "3000000000" is only a decimal. Blanks around the
    // number are allowed, trailing letters are not, and "nan" and "inf" are refused in both forms.
    const std::vector<Case> cases = {
        {"40", 40, 40.0},      {"40.0", 40, 40.0},         {" 7 ", 7, 7.0},         {"+3", 3, 3.0},
        {"-12", -12, -12.0},   {"1.5", std::nullopt, 1.5}, {"2.4", std::nullopt, 2.4}, {"4e1", 40, 40.0},
        {"", std::nullopt, std::nullopt},          {"yes", std::nullopt, std::nullopt},
        {"7a", std::nullopt, std::nullopt},        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},       {"3000000000", std::nullopt, 3e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWholeNumber(c.text), c.whole);
        EXPECT_EQ(ParseDecimal(c.text), c.decimal);
    }
}

using ScriptTables = ArmoryTest;

TEST_F(ScriptTables, NumbersAndStringsFromLuaReadThroughTheirText) {
    auto t = Table("{a = 40, b = 40.0, c = '41', d = 1.5, e = true, f = {}, g = 2^53}");
    EXPECT_EQ(ReadInt(t, "a", "T"), 40);
    EXPECT_EQ(ReadInt(t, "b", "T"), 40) << "Lua writes the float as 40.0";
    EXPECT_EQ(ReadInt(t, "c", "T"), 41);
    EXPECT_EQ(ReadDecimal(t, "d", "T"), 1.5);
    EXPECT_EQ(ReadText(t, "a", "T"), "40");
    EXPECT_EQ(ErrorOf([&] { ReadInt(t, "d", "T"); }), "T: \"d\" holds 1.5, which is not an integer");
    EXPECT_EQ(ErrorOf([&] { ReadInt(t, "e", "T"); }), "T: \"e\" holds a boolean, which is not an integer");
    EXPECT_EQ(ErrorOf([&] { ReadDecimal(t, "f", "T"); }), "T: \"f\" holds a table, which is not a number");
    // In Lua 2^53 is a float, and its text keeps 14 significant digits, so the message shows the
    // rounded form. The value is far beyond an int.
    EXPECT_EQ(ErrorOf([&] { ReadInt(t, "g", "T"); }), "T: \"g\" holds 9.007199254741e+15, which is not an integer");
    EXPECT_EQ(ErrorOf([&] { ReadInt(t, "none", "T"); }), "T: the table has no \"none\"");
    // The braces here make an empty C++ handle, not an empty Lua table, hence a different error
    // from that of a missing key.
    EXPECT_EQ(ErrorOf([&] { ReadInt({}, "a", "T"); }), "T: needs a table holding \"a\"");
}

}  // namespace
}  // namespace armory_test
