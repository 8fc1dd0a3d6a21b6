// Reading JSON from outside: what the parser refuses, UTF-8 checks, and numbers read only into
// types they fit. The texts marked "fuzz" are findings of the fuzz targets, kept here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/JsonNumbers.h"
#include "engine/core/JsonText.h"

namespace {

using Json = nlohmann::json;
using engine::JsonTextError;
using engine::ParseJsonText;

// Texts and values at the edge of what is allowed go through the JSON readers. ParseJsonText must
// throw with a reason and a line, TryParseJsonText returns failure and fills an error string, the
// UTF-8 checks judge single strings and whole documents, and NumberAs gives an empty result when a
// number does not fit the type asked for. The tests share no state.
TEST(JsonText, RefusesWhatWouldHurtLaterAndSaysWhere) {
    struct Case {
        std::string text;
        const char* reason;
        size_t line;
    };
    const Case cases[] = {
        {"{\"a\": 1e400}", "number overflow parsing '1e400'", 0},   // fuzz: terminated at start-up
        {"[-1e4001]", "number overflow", 0},                       // fuzz
        {std::string(300, '['), "nested deeper than 256 levels", 1},
        {"{\"a\":\n" + std::string(257, '[') + std::string(257, ']') + "}", "nested deeper than 256 levels", 2},
        {"{\"a\": [1,\n 2,,]}", "syntax error", 2},
        {"", "syntax error", 1},
    };
    for (const auto& c : cases) {
        try {
            ParseJsonText<Json>(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const JsonTextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

TEST(JsonText, AcceptsDeepButNotTooDeepTextAndBracketsInsideStringsAndComments) {
    // Exactly 256 levels must pass; this is the last accepted depth.
    std::string deep = std::string(256, '[') + std::string(256, ']');
    EXPECT_NO_THROW(ParseJsonText<Json>(deep));
    // The escaped quote does not end the string, so the real nesting is one level despite 400
    // brackets.
    EXPECT_NO_THROW(ParseJsonText<Json>("[\"" + std::string(400, '[') + "\\\"\"]"));
    EXPECT_NO_THROW(ParseJsonText<Json>("// [[[[ \n/* " + std::string(400, '{') + " */ {\"a\": 1}", true));
    EXPECT_THROW(ParseJsonText<Json>("// x\n{}"), JsonTextError);  // comments only when asked for
    std::string error;
    EXPECT_FALSE(engine::TryParseJsonText<Json>("[1e999]", &error));
    EXPECT_NE(error.find("1e999"), std::string::npos);
}

TEST(JsonText, Utf8Checks) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Two refused texts are accepted ones cut short by their last byte.
    const Case cases[] = {
        {"plain", true},          {"\xc3\xa9", true},         {"\xe2\x82\xac", true}, {"\xf0\x9f\x98\x80", true},
        {"\xff", false},          {"\xc3", false},            {"\xc0\xaf", false},    {"\xe0\x80\xaf", false},
        {"\xed\xa0\x80", false},  {"\xf4\x90\x80\x80", false}, {"a\x80", false},      {"\xf0\x9f\x98", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsValidUtf8(c.text), c.valid) << c.text;
    EXPECT_TRUE(engine::HoldsOnlyUtf8(Json{{"a", {"b", 1, {{"c", "\xc3\xa9"}}}}}));
    EXPECT_FALSE(engine::HoldsOnlyUtf8(Json{{"a", {"b", 1, {{"c", "\xff"}}}}}));
    // Keys are checked as well as values.
    EXPECT_FALSE(engine::HoldsOnlyUtf8(Json{{"\xff", 1}}));
}

TEST(JsonNumbers, ReadOnlyIntoTypesTheyFit) {
    using engine::NumberAs;
    EXPECT_EQ(NumberAs<int>(Json(7)), 7);
    EXPECT_EQ(NumberAs<int>(Json(3.0)), 3);
    // With false as the second argument, a number stored as floating point is refused even when it
    // is whole.
    EXPECT_FALSE(NumberAs<int>(Json(3.0), false));
    EXPECT_FALSE(NumberAs<int>(Json(3.5)));
    EXPECT_FALSE(NumberAs<int>(Json(1e10)));            // a layer of 1e10
    // One above the largest int, 2147483647, while the smallest, -2147483648, still fits.
    EXPECT_FALSE(NumberAs<int>(Json(2147483648LL)));
    EXPECT_EQ(NumberAs<int>(Json(-2147483648LL)), std::numeric_limits<int>::min());
    EXPECT_FALSE(NumberAs<int>(Json(-2147483649.0)));
    EXPECT_FALSE(NumberAs<int64_t>(Json(18446744073709551615ULL)));  // not -1
    // This is 2^63, one past the largest int64_t. That maximum itself rounds up to 2^63 as a
    // double, so a plain "not greater than max" test would let it through.
    EXPECT_FALSE(NumberAs<int64_t>(Json(9223372036854775808.0)));
    EXPECT_FALSE(NumberAs<uint32_t>(Json(-1)));
    EXPECT_FALSE(NumberAs<size_t>(Json("3")));
    EXPECT_FALSE(NumberAs<float>(Json(1e300)));         // a float of 1e300 is undefined
    EXPECT_EQ(NumberAs<float>(Json(2)), 2.0f);
    EXPECT_EQ(NumberAs<double>(Json(1e300)), 1e300);
    EXPECT_FALSE(NumberAs<double>(Json(true)));
    EXPECT_FALSE(NumberAs<double>(Json(std::numeric_limits<double>::infinity())));
}

}  // namespace
