// The document holders: a list keyed by id, one record, raw text; the newest local copy; and
// documents that do not read (clear errors, nothing of the previous load lost).
#include "config/ConfigItem.h"
#include "config/ConfigList.h"
#include "config/ConfigStringItem.h"
#include "config/GunConfigRecords.h"
#include "config/ConfigFixture.h"

namespace {

using namespace FPS::Scripts::Configs;

// A record with every kind of field the accessors read, and a nested list.
struct Probe : ConfigModel {
    static constexpr const char* TYPE_NAME = "Probe";
    int value = 0;
    float ratio = 0;
    bool on = false;
    // A vector of the still incomplete Probe is allowed as a member since C++17, because Probe is
    // complete before any function of the vector is used.
    std::vector<Probe> nested;
    void Parse(const JObject& m) override {
        id = JObjectExtentions::GetInt32(m, "id", 0);
        value = JObjectExtentions::GetInt32(m, "value", 0);
        ratio = JObjectExtentions::GetFloat(m, "ratio", 0);
        on = JObjectExtentions::GetBool(m, "on", false);
        // A record without "nested" gets an empty list here; a present value of the wrong shape
        // fails the load instead, as the bad-document cases below expect.
        nested = JObjectExtentions::GetT<std::vector<Probe>>(m, "nested").value_or(std::vector<Probe>{});
    }
    std::string ToString() const override { return "Probe " + std::to_string(id) + " = " + std::to_string(value); }
};

class Holders : public vtest::ConfigTest {};

TEST_F(Holders, ADocumentIsFoundUnderItsPackagedKey) {
    EXPECT_EQ(ConfigList<Probe>("GunConfig").AssetId(), "Assets/FPS/Res/HotFix/Configs/GunConfig.json");
    EXPECT_EQ(ConfigList<Probe>("GunComponent/Gun1001").AssetId(),
              "Assets/FPS/Res/HotFix/Configs/GunComponent/Gun1001.json");
    // The second argument takes the place of the Configs folder, so the key becomes the common
    // prefix, then "Levels", then "/Level.json".
    EXPECT_EQ(ConfigItem<Probe>("Level", "Levels").AssetId(), "Assets/FPS/Res/HotFix/Levels/Level.json");
    EXPECT_EQ(ConfigStringItem("x", "/abs").AssetId(), "/abs/x.json");  // a rooted path replaces the prefix
}

TEST_F(Holders, LaterRecordsWithAKnownIdKeepItsPlaceWithTheirValues) {
    // The ids arrive as 3, 1, 3. The third record replaces the first one's value at index 0
    // instead of adding an entry, so the count is 2, the order stays 3, 1 and id 3 reads 33.
    Packaged("Probes", R"([{"id": 3, "value": 30}, {"id": 1, "value": 10}, {"id": 3, "value": 33}])");
    ConfigList<Probe> list("Probes");
    EXPECT_TRUE(Await(list.Load()));
    EXPECT_EQ(list.Count(), 2);
    auto all = list.All();
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->id, 3);
    EXPECT_EQ((*all)[1]->id, 1);
    EXPECT_EQ(list.Get(3)->value, 33);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.ToString(), "ConfigList<Probe>\n====================\nProbe 3 = 33\n====================\n"
                               "Probe 1 = 10\n====================\n");
}

TEST_F(Holders, AReloadEmptiesTheListItGaveOutAndAMissingDocumentKeepsTheRecords) {
    Packaged("Probes", R"([{"id": 1, "value": 10}])");
    ConfigList<Probe> list("Probes");
    ASSERT_TRUE(Await(list.Load()));
    // This keeps the list object itself, not a copy of it. After the reload All gives a different
    // list and this one is empty, so code that stores the result of All has to ask again after
    // each load.
    auto before = list.All();
    Patched("Probes", R"([{"id": 2, "value": 20}])");
    ASSERT_TRUE(Await(list.Load()));
    EXPECT_TRUE(before->empty()) << "holders of the old list see it emptied";
    EXPECT_EQ(list.All()->at(0)->value, 20) << "the patched copy is the one loaded";

    // A holder that never loaded still gives a list that can be walked: All is empty here, not
    // null.
    ConfigList<Probe> missing("Nothing");
    EXPECT_FALSE(Await(missing.Load()));
    EXPECT_TRUE(missing.All()->empty());
}

TEST_F(Holders, AnEmptyDocumentLeavesTheEarlierList) {
    Packaged("Probes", R"([{"id": 1, "value": 10}])");
    ConfigList<Probe> list("Probes");
    ASSERT_TRUE(Await(list.Load()));
    auto before = list.All();
    // The patched copy wins over the packaged one even when it is empty. The load then reports
    // false before it touches the list, so All returns the very same object.
    Patched("Probes", "");
    EXPECT_FALSE(Await(list.Load()));
    EXPECT_EQ(list.All(), before);
    EXPECT_EQ(before->size(), 1u);
}

TEST_F(Holders, AnItemGivesItsRecordOrAFreshDefaultOne) {
    ConfigItem<GunConfig> item("Gun");
    // No load has succeeded yet, so a change made to one of these records would not show in the
    // next one Get returns.
    auto a = item.Get(), b = item.Get();
    EXPECT_NE(a, b) << "a new record on every call";
    EXPECT_EQ(a->gid, 0);
    EXPECT_EQ(a->damage, 0);
    EXPECT_EQ(a->componentConfigId, "");
    // No document named Gun exists at this point, so the load reports false; the same holder loads
    // once the document is packaged on the next line.
    EXPECT_FALSE(Await(item.Load()));
    Packaged("Gun", R"({"gid": 7, "damage": 5, "componentConfigId": "G7"})");
    EXPECT_TRUE(Await(item.Load()));
    // After a successful load the item holds one record and returns that same object on repeated
    // calls.
    EXPECT_EQ(item.Get(), item.Get());
    EXPECT_EQ(item.Get()->gid, 7);
    EXPECT_EQ(item.Get()->componentConfigId, "G7");
}

TEST_F(Holders, AStringItemHoldsTheTextEvenWhenEmptyAndForgetsItWhenTheDocumentGoes) {
    // Raw text differs from the lists here: an empty document counts as found, and its text is "".
    Packaged("Empty", "");
    ConfigStringItem empty("Empty");
    EXPECT_TRUE(Await(empty.Load()));
    EXPECT_EQ(empty.Get(), "");
    Patched("Text", "[1,");  // raw text is not parsed
    ConfigStringItem text("Text");
    EXPECT_TRUE(Await(text.Load()));
    EXPECT_EQ(text.Get(), "[1,");
    // Text has no packaged copy, so removing the patched file leaves nothing to read. The failed
    // load then drops the old text, whereas a list keeps its records.
    std::filesystem::remove(Framework::AssetService::GetPatchCacheUri(std::string(vtest::kConfigs) + "Text.json"));
    EXPECT_FALSE(Await(text.Load()));
    EXPECT_EQ(text.Get(), std::nullopt);
}

// Each bad document fails the load with a message naming the document, the record, the key and
// the value; the records read before the bad one stay, and All still gives the earlier list.
TEST_F(Holders, ADocumentThatDoesNotReadFailsClearlyAndLosesNothing) {
    const std::string doc = std::string(vtest::kConfigs) + "Probes.json";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
        // How many records of the bad document the list holds after the failure. 0 means that the
        // load failed before it replaced anything, so record 9 of the earlier document is still
        // there.
        int recordsKept;
    };
    std::string deep = std::string(100, '[') + std::string(100, ']');
    // Record numbers in the messages count from 1. A bad value is found while records are being
    // taken in, so 7.5 in record 2 leaves 1 record. An element that is no object fails the whole
    // document first: for the list holding 5 nothing is kept, although its record 1 is good.
    const std::vector<Case> cases = {
        {"not JSON", R"([{"id": 1,)", doc + ": is not JSON: ", 0},
        {"an integer holding 7.5", R"([{"id": 1}, {"id": 2, "value": 7.5}, {"id": 3}])",
         doc + R"(: record 2: key "value" holds 7.5, which is not a 32-bit integer)", 1},
        {"a boolean holding yes", R"([{"id": 1}, {"id": 2}, {"id": 3, "on": "yes"}])",
         doc + R"(: record 3: key "on" holds "yes", which is not true or false)", 2},
        {"a nested array of the wrong shape", R"([{"id": 1, "nested": [{"id": 5}]}, {"id": 2, "nested": {"id": 5}}])",
         doc + R"(: record 2: key "nested" holds {"id":5}, which is not of the expected shape)", 1},
        {"an object for a list", R"({"id": 1})", doc + ": holds an object, not a JSON array of records", 0},
        {"a number among the records", R"([{"id": 1}, 5])", doc + ": record 2: is a number (5), not a JSON object", 0},
        {"nested too deep", deep, doc + ": is nested deeper than 64 levels", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its first load to read the packaged record 9; a bad patched copy still
        // in use from the case before would win over it.
        vtest::FreshConfigState();
        Packaged("Probes", R"([{"id": 9, "value": 90}])");
        ConfigList<Probe> list("Probes");
        ASSERT_TRUE(Await(list.Load()));
        auto earlier = list.All();
        Patched("Probes", c.text);
        std::string error = ErrorOf(list.Load());
        // Only the beginning is compared, because the JSON parser's own words follow "is not JSON:
        // ".
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // All changes over only when a load succeeds, while Count and Get already work on the
        // records read so far. In the 7.5 case Count is 1 for the new record 1, and All still
        // holds the old record 9.
        EXPECT_EQ(list.All(), earlier);
        EXPECT_EQ(earlier->size(), 1u);
        EXPECT_EQ(earlier->at(0)->value, 90);
        if (c.recordsKept > 0) {
            EXPECT_EQ(list.Count(), c.recordsKept);
            EXPECT_NE(list.Get(1), nullptr);
        } else {
            EXPECT_EQ(list.Get(9)->value, 90) << "a document that is no list of records changes nothing";
        }
    }
}

TEST_F(Holders, AnItemDocumentMustHoldOneObject) {
    // Even an array with exactly one object in it is refused; the holder does not unwrap it.
    Packaged("Gun", R"([{"gid": 7}])");
    ConfigItem<GunConfig> item("Gun");
    EXPECT_EQ(ErrorOf(item.Load()), std::string(vtest::kConfigs) + "Gun.json: holds an array, not one JSON object");
    Patched("Gun", R"({"gid": "seven"})");
    EXPECT_EQ(ErrorOf(item.Load()),
              std::string(vtest::kConfigs) + R"(Gun.json: key "gid" holds "seven", which is not a 32-bit integer)");
    // Neither failed load left a record behind, so this is a default one.
    EXPECT_EQ(item.Get()->gid, 0);
}

}  // namespace
