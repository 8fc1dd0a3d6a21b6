// The tolerant readers of a configuration record's JSON object, as one table of cases: every
// kind of value each accessor meets, what it gives, and the error (naming key and value) where
// it fails.
#include <functional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigError.h"
#include "config/ConfigModel.h"
#include "config/JObjectExtentions.h"

namespace {

using FPS::Scripts::Configs::ConfigError;
using FPS::Scripts::Configs::ConfigModel;
using FPS::Scripts::Configs::JObject;
using J = FPS::Scripts::Configs::JObjectExtentions;

// A record nested in another record's value.
struct Part : ConfigModel {
    // This name appears in the error for an element that is not an object: "Part expects an
    // object, got 1".
    static constexpr const char* TYPE_NAME = "Part";
    int level = 0;
    // A missing level becomes 0, but one that is not an integer throws. Reading a list of parts
    // passes that reason on at the end of its own message.
    void Parse(const JObject& m) override { level = J::GetInt32(m, "level", 0); }
    std::string ToString() const override { return "level " + std::to_string(level); }
};

const JObject& Model() {
    // Parsed once and shared by every case, so the accessors only get it as const. "t" and "T" are
    // separate keys, and "Key" is there to show that looking up "key" does not find it.
    static const JObject model = JObject::parse(R"({
        "s": "7", "n": 7, "f": 7.5, "neg": " -3 ", "plus": "+4", "t": true, "T": "TRUE", "fls": "false",
        "nul": null, "e": "", "arr": [1, 2], "obj": {"a": 1}, "letters": "abc", "big": "3000000000",
        "yes": "yes", "exp": 1e3, "flt": "0.25", "Key": 1,
        "parts": [{"level": 1}, {"level": 2}], "badParts": [{"level": 1}, {"level": "x"}], "flatParts": [1, 2]})");
    return model;
}

template <class T>
std::string Show(const std::optional<T>& v) {
    // An empty optional gets its own word, so a null value can be told apart from the fallback
    // text and from an empty string.
    if (!v) return "nothing";
    std::ostringstream s;
    // Neither kind of vector has a stream operator, so the choice must be made at compile time:
    // the branches not taken are never instantiated for that type.
    if constexpr (std::is_same_v<T, std::vector<int>>) {
        for (int i : *v) s << i << ";";
    } else if constexpr (std::is_same_v<T, std::vector<Part>>) {
        for (auto& p : *v) s << p.ToString() << ";";
    } else {
        // Booleans are streamed without boolalpha, so the GetBool cases expect "1" or "0".
        // GetString makes its own text from a JSON boolean and gives "True".
        s << *v;
    }
    return s.str();
}
template <class T>
std::string Show(const T& v) {
    // Wraps plain results so that both kinds share one formatter. The call picks the optional
    // overload because it is the more specialised template, so it does not recurse into itself.
    return Show(std::optional<T>(v));
}

struct Case {
    const char* call;
    // The generic lambdas in the table take their argument by auto&, which becomes const JObject&
    // here, so a case cannot change the shared model.
    std::function<std::string(const JObject&)> read;
    std::string expected;  // the result's text, or how the error's message starts
};

TEST(JObjectExtentions, EveryAccessorOnEveryKindOfValue) {
    // An absent key gives the fallback in each accessor tried without it. An explicit null gives
    // the fallback for GetInt32 and GetBool, but an empty result for GetString and GetT. Bad text
    // also differs: GetInt32, GetFloat and GetBool throw, while GetLong falls back to 5 for
    // letters and fractions. The value 3000000000 is above the 32-bit limit of 2147483647, so
    // GetInt32 rejects it and GetLong returns it.
    const std::vector<Case> cases = {
        {"GetString string", [](auto& m) { return Show(J::GetString(m, "s")); }, "7"},
        {"GetString number as written", [](auto& m) { return Show(J::GetString(m, "f")); }, "7.5"},
        {"GetString boolean", [](auto& m) { return Show(J::GetString(m, "t")); }, "True"},
        {"GetString null", [](auto& m) { return Show(J::GetString(m, "nul", "fb")); }, "nothing"},
        {"GetString absent", [](auto& m) { return Show(J::GetString(m, "none", "fb")); }, "fb"},
        {"GetString object", [](auto& m) { return Show(J::GetString(m, "obj")); }, R"({"a":1})"},
        {"GetString key case", [](auto& m) { return Show(J::GetString(m, "key", "fb")); }, "fb"},
        {"GetInt32 string", [](auto& m) { return Show(J::GetInt32(m, "s", 9)); }, "7"},
        {"GetInt32 number", [](auto& m) { return Show(J::GetInt32(m, "n", 9)); }, "7"},
        {"GetInt32 blanks and sign", [](auto& m) { return Show(J::GetInt32(m, "neg", 9)); }, "-3"},
        {"GetInt32 plus sign", [](auto& m) { return Show(J::GetInt32(m, "plus", 9)); }, "4"},
        {"GetInt32 null", [](auto& m) { return Show(J::GetInt32(m, "nul", 9)); }, "9"},
        {"GetInt32 empty", [](auto& m) { return Show(J::GetInt32(m, "e", 9)); }, "9"},
        {"GetInt32 absent", [](auto& m) { return Show(J::GetInt32(m, "none", 9)); }, "9"},
        {"GetInt32 fraction", [](auto& m) { return Show(J::GetInt32(m, "f", 9)); },
         R"(key "f" holds 7.5, which is not a 32-bit integer)"},
        {"GetInt32 letters", [](auto& m) { return Show(J::GetInt32(m, "letters", 9)); },
         R"(key "letters" holds "abc", which is not a 32-bit integer)"},
        {"GetInt32 out of range", [](auto& m) { return Show(J::GetInt32(m, "big", 9)); },
         R"(key "big" holds "3000000000", which is not a 32-bit integer)"},
        {"GetFloat number", [](auto& m) { return Show(J::GetFloat(m, "f", 9)); }, "7.5"},
        {"GetFloat string", [](auto& m) { return Show(J::GetFloat(m, "flt", 9)); }, "0.25"},
        {"GetFloat exponent", [](auto& m) { return Show(J::GetFloat(m, "exp", 9)); }, "1000"},
        {"GetFloat absent", [](auto& m) { return Show(J::GetFloat(m, "none", 9)); }, "9"},
        {"GetFloat letters", [](auto& m) { return Show(J::GetFloat(m, "letters", 9)); },
         R"(key "letters" holds "abc", which is not a 32-bit float)"},
        {"GetBool JSON true", [](auto& m) { return Show(J::GetBool(m, "t", false)); }, "1"},
        {"GetBool upper case", [](auto& m) { return Show(J::GetBool(m, "T", false)); }, "1"},
        {"GetBool false", [](auto& m) { return Show(J::GetBool(m, "fls", true)); }, "0"},
        {"GetBool null", [](auto& m) { return Show(J::GetBool(m, "nul", true)); }, "1"},
        {"GetBool yes", [](auto& m) { return Show(J::GetBool(m, "yes", false)); },
         R"(key "yes" holds "yes", which is not true or false)"},
        {"GetBool number", [](auto& m) { return Show(J::GetBool(m, "n", false)); },
         R"(key "n" holds 7, which is not true or false)"},
        {"GetLong beyond 32 bits", [](auto& m) { return Show(J::GetLong(m, "big", 5)); }, "3000000000"},
        {"GetLong letters", [](auto& m) { return Show(J::GetLong(m, "letters", 5)); }, "5"},
        {"GetLong fraction", [](auto& m) { return Show(J::GetLong(m, "f", 5)); }, "5"},
        {"GetT list", [](auto& m) { return Show(J::GetT<std::vector<int>>(m, "arr")); }, "1;2;"},
        {"GetT absent", [](auto& m) { return Show(J::GetT<std::vector<int>>(m, "none", std::vector<int>{4})); }, "4;"},
        {"GetT null", [](auto& m) { return Show(J::GetT<std::vector<int>>(m, "nul", std::vector<int>{4})); }, "nothing"},
        {"GetT records", [](auto& m) { return Show(J::GetT<std::vector<Part>>(m, "parts")); }, "level 1;level 2;"},
        {"GetT object for a list", [](auto& m) { return Show(J::GetT<std::vector<int>>(m, "obj")); },
         R"(key "obj" holds {"a":1}, which is not of the expected shape)"},
        {"GetT bad nested record", [](auto& m) { return Show(J::GetT<std::vector<Part>>(m, "badParts")); },
         R"(key "badParts" holds [{"level":1},{"level":"x"}], which is not of the expected shape: key "level" holds "x", which is not a 32-bit integer)"},
        {"GetT numbers for records", [](auto& m) { return Show(J::GetT<std::vector<Part>>(m, "flatParts")); },
         R"(key "flatParts" holds [1,2], which is not of the expected shape: Part expects an object, got 1)"},
    };
    for (const Case& c : cases) {
        // All the cases share the assertions below, so the trace is what names the failing one.
        SCOPED_TRACE(c.call);
        try {
            // A case that should fail but returns a value is caught here, because its text cannot
            // equal the expected message. A case that should succeed but throws fails in the
            // handler, since error messages begin with the key and not with the value.
            EXPECT_EQ(c.read(Model()), c.expected);
        } catch (const ConfigError& e) {
            // An error's message starts with the expected text; shape errors go on with the
            // JSON library's own reason.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.expected)) << e.what();
        }
    }
}

TEST(JObjectExtentions, LongValuesAreCutInMessages) {
    // The raw string pieces are joined around 200 letters, giving one valid JSON string far longer
    // than a message should carry.
    JObject m = JObject::parse(R"({"v": ")" + std::string(200, 'x') + R"("})");
    try {
        J::GetInt32(m, "v", 0);
        // Reached only if GetInt32 returns normally, so a missing error cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.key(), "v");
        EXPECT_EQ(e.value().size(), 83u);  // 80 characters and "..."
        // The full 200 letters alone would break this limit, so the message must be using the
        // shortened value as well.
        EXPECT_LT(std::string(e.what()).size(), 140u);
    }
}

}  // namespace
