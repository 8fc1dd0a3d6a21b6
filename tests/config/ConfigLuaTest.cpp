// The configuration and player data as a script uses them: guns and their parts, the player's
// tables, attributes arriving in callbacks.
#include "config/ConfigFixture.h"
#include "config/ItemTable.h"
#include "config/ConfigModule.h"
#include "config/GunTable.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"

namespace {

using namespace FPS::Scripts;

class ConfigLua : public vtest::ConfigTest {};

TEST_F(ConfigLua, ScriptsQueryGunsUnlockAndUpgradeAndReadAttributes) {
    // The script asks for "Texts/hello", without the folder "resources" and without the extension.
    Write("resources/Texts/hello.txt", "hello");
    // Both guns name the same part document, so gun 2001 gets its part values from G1 too.
    Packaged("GunConfig", R"([{"id": 1, "gid": 1001, "type": 1, "componentConfigId": "G1", "damage": 50, "stability": 0.5},
                               {"id": 2, "gid": 2001, "type": 2, "componentConfigId": "G1", "damage": 30}])");
    Packaged("ItemConfig", R"([{"id": 1, "itemId": 0, "type": 1, "name": "Coin"}])");
    // Just part 1, the muzzle, has entries. The script's query for a sight therefore gets nil, and
    // the other five parts add nothing to the attributes.
    Packaged("GunComponent/G1", R"([{"id": 1, "componentId": 1, "level": 1, "damage": 2},
                                     {"id": 2, "componentId": 1, "level": 2, "damage": 4, "stability": 0.25}])");
    // The configuration is loaded before the tables start, the same order the launcher uses.
    ASSERT_TRUE(Await(Configs::Config::Initialize()));
    Data::DataBase::Initialize();

    // The registration has to be added before BuildRegistry collects what the state will offer to
    // scripts.
    engine::lua::AddRegistration("config", &RegisterConfigLua);
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    // Results go into the global table got because some callbacks run after the script has ended.
    // The script's local named table hides Lua's table library from its declaration on, so
    // table.insert has to stay above it. The callback of IterateGunConfig returns false to go on
    // to the next gun.
    state.DoString(R"(
        got = {}
        local guns = Config.GUN
        local m14 = guns:GetGunConfig(1001)
        got.damage = m14.damage
        got.type = m14.type == GunType.SNIPER_RIFLE
        got.count = guns.gunConfigList.Count
        got.coinName = Config.ITEM:Get(1).name
        got.gids = {}
        guns:IterateGunConfig(function(g) table.insert(got.gids, g.gid) return false end)
        guns:GetGunComponentConfig(1001, GunComponentType.MUZZLE, 2, function(part) got.partDamage = part.damage end)
        guns:GetGunComponentConfig(1001, GunComponentType.SIGHT, 1, function(part) got.noPart = part == nil end)

        local table = DataBase.GUN
        got.owned = table:CheckHadGun(1001)
        got.unlocked = table:DoUnlock(2001)
        table:DoUpgrade(2001, GunComponentType.MUZZLE)
        table:DoEquipGun(guns:GetGunConfig(2001))
        got.equipped = table:GetEquipGunId(GunType.ASSAULT_RIFLE)
        local gun = table:GetGunData(2001)
        got.level = gun:GetComponentLevel(GunComponentType.MUZZLE)
        gun:GetAttribute(GunAttributeType.DAMAGE, function(v) got.attrDamage = v; got.isInt = math.type(v) end)
        gun:GetAttribute(GunAttributeType.STABILITY, function(v) got.attrStability = v end)
        gun:GetGunAttribute(function(a) got.total = tostring(a) end)

        DataBase.ITEM:IncreaseCoin(25)
        got.coins = DataBase.ITEM:GetCoinCount()
        got.partName = GunExpansion.GeComponentName(GunComponentType.GRIP)
        got.text = ResourceUtil.LoadStr("Texts/hello")
    )");
    // Part documents load over several frames, so the callbacks need these frames before got is
    // complete. The changed tables are written in them as well.
    Frames(5);
    auto got = state.Global<engine::lua::Table>("got");
    EXPECT_EQ(got.Get<int>("damage"), 50);
    EXPECT_TRUE(got.Get<bool>("type"));
    EXPECT_EQ(got.Get<int>("count"), 2);
    EXPECT_EQ(got.Get<std::string>("coinName"), "Coin");
    EXPECT_EQ(got.Get<std::vector<int>>("gids"), (std::vector<int>{1001, 2001}));
    EXPECT_EQ(got.Get<int>("partDamage"), 4);
    EXPECT_TRUE(got.Get<bool>("noPart"));
    EXPECT_TRUE(got.Get<bool>("owned"));
    EXPECT_TRUE(got.Get<bool>("unlocked"));
    EXPECT_EQ(got.Get<int>("equipped"), 2001);
    // Unlocking gives the gun its parts at level 1, and the single DoUpgrade raises the muzzle to
    // 2.
    EXPECT_EQ(got.Get<int>("level"), 2);
    // Base damage 30 plus 4 for the muzzle at level 2. Stability below is 0 plus 0.25 in the same
    // way.
    EXPECT_EQ(got.Get<int>("attrDamage"), 34);
    // Lua's math.type tells integers from floats, so this fails if a whole-number attribute
    // reaches the script as 34.0.
    EXPECT_EQ(got.Get<std::string>("isInt"), "integer");
    EXPECT_FLOAT_EQ(got.Get<float>("attrStability"), 0.25f);
    EXPECT_NE(got.Get<std::string>("total").find("damage = 34"), std::string::npos) << got.Get<std::string>("total");
    EXPECT_EQ(got.Get<int>("coins"), FPS::Scripts::Data::ItemTable::STARTING_COINS + 25);
    EXPECT_EQ(got.Get<std::string>("partName"), "GRIP");
    EXPECT_EQ(got.Get<std::string>("text"), "hello");
    std::ifstream stored(dataDir / "NONE");
    std::string text((std::istreambuf_iterator<char>(stored)), {});
    // The key "2" is the number of GunType.ASSAULT_RIFLE, written as a string because JSON object
    // keys are strings.
    EXPECT_NE(text.find(R"("equipGunDictionary":{"2":2001})"), std::string::npos) << "the script's changes are saved";
}

}  // namespace
