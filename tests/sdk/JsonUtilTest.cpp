// The SDK's JsonUtil with both converters, and the SDK log with its composite formatting.
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "sdk/Event/EventParams.h"
#include "sdk/Login/SignCallBackMsg.h"
#include "sdk/Utils/CompositeFormat.h"
#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"

using namespace ZavSDK::Scripts;
using Event::EventParamMap;
using Login::Model::SignCallBackMsg;
using Utils::JsonUtil;
using engine::LogType;

namespace {

// JSON_CONVERT is a static pointer that a test may redirect, so its effect would reach into later
// tests.
class JsonUtilTest : public vtest::SdkTest {
protected:
    void TearDown() override {
        // Restored here and not at the end of the test that changes it, so that a failed assertion
        // cannot leave the engine converter selected.
        JsonUtil::JSON_CONVERT = &Utils::LibraryJsonUtil::INSTANCE;
        SdkTest::TearDown();
    }
};

// Members that the record does not know, such as "extra", are ignored. Empty content is treated as
// absent, not as broken: it gives no value and, unlike malformed text, no log line.
TEST_F(JsonUtilTest, ToObjectReadsARecordAndGivesNoValueForEmptyContent) {
    auto msg = JsonUtil::ToObject<SignCallBackMsg>(R"({"type":3,"state":true,"token":"t","errorCode":0,"errorMsg":"","extra":1})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->type, 3);
    EXPECT_TRUE(msg->state);
    auto partial = JsonUtil::ToObject<SignCallBackMsg>(R"({"errorCode":9})");  // missing members keep defaults
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->errorCode, 9);
    EXPECT_FALSE(partial->state);
    EXPECT_FALSE(JsonUtil::ToObject<SignCallBackMsg>(""));
    EXPECT_TRUE(Lines().empty());
}

// The four inputs fail for different reasons: broken syntax, a text where a number belongs, an
// array instead of an object, and text after a complete object. Each gives one error line that
// quotes the content in brackets. With true as second argument the exception reaches the caller
// instead.
TEST_F(JsonUtilTest, ToObjectFailuresAreLoggedAndGiveNoValueUnlessTheCallerAsks) {
    const char* bad[] = {"{not json", R"({"type":"two"})", "[1,2]", R"({"a":1} trailing)"};
    for (const char* content : bad) {
        ClearLines();
        EXPECT_FALSE(JsonUtil::ToObject<SignCallBackMsg>(content)) << content;
        ASSERT_EQ(Lines().size(), 1u) << content;
        EXPECT_EQ(Lines()[0].type, LogType::Error);
        EXPECT_EQ(Lines()[0].text.rfind("JsonUtil ToObject Fail, error:", 0), 0u) << Lines()[0].text;
        EXPECT_NE(Lines()[0].text.find(std::string(", content:[") + content + "]"), std::string::npos) << Lines()[0].text;
    }
    EXPECT_THROW(JsonUtil::ToObject<SignCallBackMsg>("{not json", true), std::exception);
}

// "zeta" stays before "alpha" because the library converter keeps insertion order. A null pointer
// also gives empty text but logs nothing, so just the two real failures leave lines.
TEST_F(JsonUtilTest, ToStringWritesMembersInOrderAndFailsToEmptyText) {
    EventParamMap map{{"zeta", "A"}, {"alpha", int32_t{1}}};
    EXPECT_EQ(JsonUtil::ToString(map), R"({"zeta":"A","alpha":1})");
    // The cast gives the null a concrete type, which a bare nullptr would not have for choosing
    // the pointer form.
    EXPECT_EQ(JsonUtil::ToString(static_cast<const EventParamMap*>(nullptr)), "");
    EXPECT_TRUE(Lines().empty());

    // E4 B8 are the first two bytes of a three-byte character, as left behind by a cut at a byte
    // position.
    EventParamMap notUtf8{{"condition", std::string("cut \xE4\xB8")}};
    EXPECT_EQ(JsonUtil::ToString(notUtf8), "");
    EventParamMap function{{"callback", Event::UnserialisableValue{"function"}}};
    EXPECT_EQ(JsonUtil::ToString(function), "");
    ASSERT_EQ(Lines().size(), 2u);
    for (auto& l : Lines()) {
        EXPECT_EQ(l.type, LogType::Error);
        EXPECT_EQ(l.text.rfind("JsonUtil ToString Error = ", 0), 0u) << l.text;
    }
}

// The same kind of map comes out with "alpha" first here, so member order depends on the selected
// converter. Code that compares or stores the text must not assume the insertion order.
TEST_F(JsonUtilTest, TheEngineConverterKeepsObjectsByMemberName) {
    JsonUtil::JSON_CONVERT = &Utils::EngineJsonUtil::INSTANCE;
    EXPECT_EQ(JsonUtil::ToString(EventParamMap{{"zeta", 1}, {"alpha", 2}}), R"({"alpha":2,"zeta":1})");
    auto msg = JsonUtil::ToObject<SignCallBackMsg>(R"({"type":1,"state":true})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->type, 1);
    EXPECT_FALSE(JsonUtil::ToObject<SignCallBackMsg>("nope"));
}

// Only the value is emptied; the key and the spacing around the colon stay. "token" as the value
// of another member is not touched, and the escaped quote in a\"b does not end the value. An
// unterminated value is dropped up to the end of the text and closed with a quote.
TEST_F(JsonUtilTest, MaskTokensEmptiesEveryTokenMember) {
    EXPECT_EQ(JsonUtil::MaskTokens(R"({"token":"abc","x":"token"})"), R"({"token":"","x":"token"})");
    EXPECT_EQ(JsonUtil::MaskTokens(R"({"token" : "a\"b"})"), R"({"token" : ""})");
    EXPECT_EQ(JsonUtil::MaskTokens(R"({"token":"unterminated)"), R"({"token":"")");
    EXPECT_EQ(JsonUtil::MaskTokens("no secrets"), "no secrets");
}

TEST_F(JsonUtilTest, MaskTokensTakesAnyShapeInOnePass) {
    struct Case {
        std::string in, out;
    };
    // The scan works on plain text, so it also handles input that is not valid JSON. A number
    // after the first "token" is left alone and the search goes on to the next one. A backslash as
    // the very last character escapes nothing and remains behind the emptied value. Without a
    // colon or a value the text is unchanged.
    const Case cases[] = {
        {R"({"token":"a","b":{"token": "c"}})", R"({"token":"","b":{"token": ""}})"},
        {"{\"token\"\n:\t\"x\\\\\"}", "{\"token\"\n:\t\"\"}"},  // an escaped backslash ends before the quote
        {R"({"token":5,"x":"token":"y"})", R"({"token":5,"x":"token":""})"},  // only string values
        {R"({"token":"ends in a lone \)", R"({"token":""\)"},              // as an unterminated escape reads
        {R"("token")", R"("token")"},
        {R"("token":)", R"("token":)"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonUtil::MaskTokens(c.in), c.out) << c.in;
    // Found by fuzzing: a long token overflowed the stack of a backtracking pattern.
    std::string longToken(1 << 20, 'k');
    // The token has 1 << 20 = 1048576 characters; it is tried with its closing quote and, below,
    // without it.
    EXPECT_EQ(JsonUtil::MaskTokens("{\"token\":\"" + longToken + "\"}"), R"({"token":""})");
    EXPECT_EQ(JsonUtil::MaskTokens("{\"token\":\"" + longToken), R"({"token":"")");
}

TEST(CompositeFormatTest, PlaceholdersBracesAndValueTexts) {
    using Utils::Format;
    EXPECT_EQ(Format("{0}//{1}//{0}", "a", 2), "a//2//a");
    // Doubled braces print as single ones. The width 5 and the N2 are accepted but have no effect:
    // True has four letters and is not padded.
    EXPECT_EQ(Format("{{0}} {0,5:N2}", true), "{0} True");
    // An index without an argument, a name instead of a number and a lone brace are copied as they
    // stand, so a bad format string loses no text and does not throw.
    EXPECT_EQ(Format("{1} {x} {", "only"), "{1} {x} {");
    EXPECT_EQ(Format("{0} {1}", 1.5f, 0.1), "1.5 0.1");
}

// The logger and NativeConfig share one switch, so set_logEnable is visible through LOG_ENABLE.
// Comparing the full list shows both that the first three lines came in order and that nothing was
// added after switching off.
TEST_F(JsonUtilTest, ZavLoggerWritesEachLevelOnlyWhileSwitchedOn) {
    Utils::ZavLogger::Log("a");
    Utils::ZavLogger::LogWarningFormat("b {0}", 1);
    Utils::ZavLogger::LogErrorFormat("c {0}", "x");
    Utils::ZavLogger::set_logEnable(false);
    EXPECT_FALSE(Integration::SDKConfig::NativeConfig::LOG_ENABLE);
    Utils::ZavLogger::Log("hidden");
    Utils::ZavLogger::LogWarning("hidden");
    Utils::ZavLogger::LogErrorFormat("hidden {0}", 1);
    EXPECT_EQ(Lines(), (std::vector<vtest::LoggedLine>{{LogType::Log, "a"}, {LogType::Warning, "b 1"}, {LogType::Error, "c x"}}));
}

}  // namespace
