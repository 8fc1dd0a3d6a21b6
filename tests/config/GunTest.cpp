// The gun configuration queries, and a gun's attributes: sums of its parts at their levels plus
// its base, computed again only after a level changed, with the newest part documents.
#include <cmath>

#include "config/ConfigFixture.h"
#include "config/GunData.h"
#include "config/GunExpansion.h"
#include "config/GunTable.h"

namespace {

using namespace FPS::Scripts::Configs;
using namespace FPS::Scripts::Data;

// Six parts that each give damage 2, stability 0.1 and reload time -0.1 at level 1; the sight
// has levels 1, 2 and 4 only.
std::string PartDocument(int levelOneDamage = 2) {
    std::string text = "[";
    int id = 0;
    // Parts 1 to 6 each get levels 1 and 2, and the sight gets level 4 as well: 13 entries in all.
    for (int part = 1; part <= 6; ++part)
        for (int level : {1, 2, 4}) {
            // Part 5 is the sight. No part has level 3, so a sight upgraded twice from level 1
            // lands in the gap.
            if (level == 4 && part != 5) continue;
            // The argument changes level 1 alone. Level 2 gives 10 and level 4 gives 20, so a test
            // can tell a level change from a patched document by the sum.
            int damage = level == 1 ? levelOneDamage : 5 * level;
            // The id is 0 before the first entry, so no comma is written there; the increment also
            // makes the ids start at 1.
            if (id++) text += ", ";
            text += R"({"id": )" + std::to_string(id) + R"(, "componentId": )" +
                    std::to_string(part) + R"(, "level": )" + std::to_string(level) + R"(, "damage": )" +
                    std::to_string(damage) + R"(, "stability": 0.1, "reloadTime": -0.1, "upgradePrice": 100})";
        }
    return text + "]";
}

class Guns : public vtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Gun 1002 names no part document. Gun 2001 appears twice under different ids, so the list
        // keeps both and a query by gid has to choose between them.
        Packaged("GunConfig", R"([
            {"id": 1, "gid": 1001, "type": 1, "componentConfigId": "G1", "damage": 50, "stability": 0.5, "reloadTime": 2.0},
            {"id": 2, "gid": 1002, "type": 1},
            {"id": 3, "gid": 2001, "type": 2, "damage": 30, "componentConfigId": "G1"},
            {"id": 4, "gid": 2001, "type": 2, "damage": 31}])");
        Packaged("ItemConfig", "[]");
        Packaged("GunComponent/G1", PartDocument());
        ASSERT_TRUE(Await(Config::Initialize()));
    }
    static std::shared_ptr<GunData> Gun(int gid) {
        auto data = std::make_shared<GunData>();
        data->gid = gid;
        // Giving the parts levels is also what makes a calculation due; a GunData without any
        // levels stays at its first zeros.
        for (auto part : kGunComponentTypes) data->componentLevel.Set(part, 1);
        return data;
    }
    GunConfigAccessor& Accessor() { return Config::GUN(); }
};

TEST_F(Guns, PartQueriesFindTypesAndLevelsOrNothing) {
    auto sights = Await(Accessor().GetGunComponentConfig(1001, GunComponentType::SIGHT));
    ASSERT_TRUE(sights);
    // The entries are levels 1, 2 and 4, so index 2 holds level 4. A level has to be looked up by
    // its value and not used as an index.
    ASSERT_EQ(sights->size(), 3u);
    EXPECT_EQ((*sights)[2]->level, 4);
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(1001, GunComponentType::SIGHT, 3)), nullptr);
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(1001, GunComponentType::SIGHT, 2))->damage, 10);
    // Asking by document name gives an empty list when the document does not exist, not an error.
    EXPECT_TRUE(Await(Accessor().GetGunComponentConfig("Nothing")).empty());
    // A gun without componentConfigId, and a gun without configuration, get nothing.
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(1002)), std::make_optional(GunConfigAccessor::ComponentList{}));
    // The three queries for gun 1002 answer differently: all parts give a present but empty list,
    // one part type gives no list, and one level gives a null record. A gid without configuration
    // gives no list even for all parts.
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(1002, GunComponentType::MUZZLE)), std::nullopt);
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(1002, GunComponentType::MUZZLE, 1)), nullptr);
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(9999)), std::nullopt);
    EXPECT_EQ(Await(Accessor().GetGunComponentConfig(std::shared_ptr<GunConfig>())), std::nullopt);
    // The first gun of a gid in list order; the walk stops when told.
    EXPECT_EQ(Accessor().GetGunConfig(2001)->damage, 30);
    std::vector<int> seen;
    Accessor().IterateGunConfig([&](const std::shared_ptr<GunConfig>& g) {
        seen.push_back(g->gid);
        // Returning true ends the walk, and the gun that ended it has already been visited; the
        // two 2001 entries after it are not.
        return g->gid == 1002;
    });
    EXPECT_EQ(seen, (std::vector<int>{1001, 1002}));
}

TEST_F(Guns, AttributesArePartsAtTheirLevelsPlusTheBase) {
    auto gun = Gun(1001);
    auto attributes = Await(gun->GetGunAttribute());
    ASSERT_TRUE(attributes);
    // 50 for the gun plus 6 parts at 2 each. Stability is 0.5 + 6 * 0.1, and reload time is 2.0 -
    // 6 * 0.1.
    EXPECT_EQ(attributes->damage, 62);
    EXPECT_NEAR(attributes->stability, 1.1f, 1e-5f);
    EXPECT_NEAR(attributes->reloadTime, 1.4f, 1e-5f);  // negative parts lower it
    // The sum is a record of its own and does not take over the id 1 of the gun's configuration.
    EXPECT_EQ(attributes->id, 0);
    struct Case {
        int type;
        GunAttributeValue value;
    };
    // The values are compared with their type, so an integer 0 does not equal a float 0. A type
    // outside the known range, such as -1, reads integer 0 and does not fail.
    for (const Case& c : std::vector<Case>{{0, int32_t{62}}, {1, int32_t{0}}, {2, attributes->stability}, {3, int32_t{0}},
                                            {4, int32_t{0}}, {5, attributes->reloadTime}, {6, int32_t{0}}, {-1, int32_t{0}}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Await(gun->GetAttribute(static_cast<GunAttributeType>(c.type))), c.value);
    }
    auto parts = Await(GunExpansion::GetGunComponentAttribute(gun));
    // Six parts at 2 each, without the gun's base of 50.
    EXPECT_EQ(parts->damage, 12) << "the parts alone";
}

TEST_F(Guns, ACalculationIsKeptUntilAPartLevelChangesThenEveryPartIsReadAgain) {
    auto gun = Gun(1001);
    auto first = Await(gun->GetGunAttribute());
    // A patched part document alone does not recompute ...
    Patched("GunComponent/G1", PartDocument(3));
    // The same object comes back, so the stored result was handed out and nothing was added up
    // again.
    EXPECT_EQ(Await(gun->GetGunAttribute()), first);
    EXPECT_EQ(first->damage, 62);
    // ... a level change does, and reads all six parts from the newest copy.
    gun->DoUpdate(GunComponentType::MUZZLE);  // level 2 gives 10
    auto second = Await(gun->GetGunAttribute());
    EXPECT_NE(second, first);
    // The muzzle at level 2 gives 10, and the other five give the patched 3 each: 75. With stale
    // parts it would be 70.
    EXPECT_EQ(second->damage, 50 + 10 + 5 * 3);
    auto record = Await(gun->GetGunComponentRecord());
    ASSERT_EQ(record->size(), 6u);
    // Records stand in the order of the part numbers, so index 0 is the muzzle, part 1.
    EXPECT_EQ((*record)[0]->level, 2);
    EXPECT_EQ(record, Await(gun->GetGunComponentRecord())) << "the live list";
}

TEST_F(Guns, ALevelWithoutAnEntryCountsZeroAndIsReported) {
    auto gun = Gun(1001);
    // Two updates take the sight from 1 to 3, a level its document does not have.
    gun->DoUpdate(GunComponentType::SIGHT);
    gun->DoUpdate(GunComponentType::SIGHT);
    EXPECT_EQ(gun->GetComponentLevel(GunComponentType::SIGHT), 3);
    auto attributes = Await(gun->GetGunAttribute());
    // The five other parts still count 2 each, so the sum is 60.
    EXPECT_EQ(attributes->damage, 50 + 5 * 2);
    auto record = Await(gun->GetGunComponentRecord());
    // The sight is part 5, hence index 4. The slot is kept so that the parts after it stay at
    // their places, and code that walks this list has to expect null.
    EXPECT_EQ((*record)[4], nullptr) << "an empty slot for the sight";
    // The attributes and the record were both asked for, and the gap is still reported once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "GunData: gun 1001 has no SIGHT level 3 in its part-level document \"GunComponent/G1\"; "
                           "the part counts 0");
}

TEST_F(Guns, AGunWithoutConfigurationHasNoAttributesAndReadsZeroLoggedOnce) {
    auto gun = Gun(9999);
    EXPECT_EQ(Await(gun->GetGunAttribute()), nullptr);
    EXPECT_EQ(Await(gun->GetAttribute(GunAttributeType::DAMAGE)), GunAttributeValue{int32_t{0}});
    // Without a configuration even stability, otherwise a float, reads as integer 0.
    EXPECT_EQ(Await(gun->GetAttribute(GunAttributeType::STABILITY)), GunAttributeValue{int32_t{0}});
    EXPECT_EQ(Count("GunData: gun 9999 has no configuration; its attributes read 0"), 1u);
    // A gun with no parts is never dirty and keeps the first all-zero record.
    GunData bare;
    // Gun 1001 has a base damage of 50, yet the result is 0: without part levels no calculation
    // starts, so not even the base is added.
    bare.gid = 1001;
    auto zeros = Await(bare.GetGunAttribute());
    EXPECT_EQ(zeros->damage, 0);
    EXPECT_EQ(Await(bare.GetGunAttribute()), zeros);
}

TEST_F(Guns, AQueryDuringACalculationWaitsForItsResult) {
    // Packaged documents finish loading in a later frame, so the first query is still running.
    auto gun = Gun(1001);
    // The task is kept and not awaited, so the next two queries arrive while the part documents
    // are still loading.
    auto running = gun->GetGunAttribute();
    auto meanwhile = gun->GetAttribute(GunAttributeType::STABILITY);
    auto record = gun->GetGunComponentRecord();
    EXPECT_FALSE(meanwhile.IsCompleted());
    // The later query is awaited before the first one, so its answer must not depend on someone
    // waiting for the first.
    EXPECT_NEAR(std::get<float>(Await(std::move(meanwhile))), 1.1f, 1e-5f) << "not the zeros of a new gun";
    EXPECT_EQ(Await(std::move(record))->size(), 6u);
    EXPECT_EQ(Await(std::move(running))->damage, 62);
}

TEST_F(Guns, PartNamesAndSums) {
    EXPECT_EQ(GunExpansion::GeComponentName(1), "MUZZLE");
    EXPECT_EQ(GunExpansion::GeComponentName(6), "MAGAZINE");
    EXPECT_EQ(GunExpansion::GeComponentName(0), "???");
    EXPECT_EQ(GunExpansion::GeComponentName(7), "???");
    GunAttributeConfig a, b;
    a.damage = 2147483647;  // integer sums wrap rather than overflow
    b.damage = 1;
    b.reloadTime = -0.5f;
    auto sum = GunExpansion::DoCalculate(a, b);
    // 2147483647 + 1 wraps to the smallest 32-bit value. It is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(sum->damage, -2147483647 - 1);
    EXPECT_EQ(sum->reloadTime, -0.5f);
}

}  // namespace
