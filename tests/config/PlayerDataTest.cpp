// The player data tables: a new player's guns, equipment and inventory; and their storage:
// saved at the save points, back after a restart, a damaged text kept aside, a killed write
// leaving the previous file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "config/ConfigFixture.h"
#include "config/DataManager.h"
#include "config/GunTable.h"
#include "config/ItemTable.h"
#include "engine/io/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using namespace FPS::Scripts::Configs;
using namespace FPS::Scripts::Data;

class PlayerData : public vtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Guns 4001 and 7777 are left out on purpose of this list, so the tests can use them as
        // guns without configuration.
        Packaged("GunConfig", R"([{"id": 1, "gid": 1001, "type": 1}, {"id": 2, "gid": 2001, "type": 2}])");
        Packaged("ItemConfig", "[]");
        Launch();
    }
    void TearDown() override {
        // The hook is static and outlives a test. One set by a test may refer to that test's local
        // variables, which are gone by now, so it is cleared before anything else is torn down.
        DataManager::SetBeforeRenameHook({});
        ConfigTest::TearDown();
    }
    // What the launcher does: the configuration, then the tables.
    void Launch() {
        // ASSERT_TRUE returns from Launch alone, so a failed configuration keeps the tables from
        // starting, but the caller goes on.
        ASSERT_TRUE(Await(Config::Initialize()));
        DataBase::Initialize();
    }
    // A new engine on the same data folder, as the next run of the game.
    void Restart() {
        // The order matters: the old engine ends first, then the static state is dropped so that
        // the tables must come from the files, and the packaged catalog is set up again before
        // Launch reads documents.
        engine_.reset();
        vtest::FreshConfigState();
        engine_ = std::make_unique<engine::Engine>(Settings());
        engine::Addressables::Initialize(Scratch());
        Launch();
    }
    std::string Stored(const std::string& key) {
        // Binary mode keeps the bytes as they are for exact comparison. A file that does not exist
        // reads as an empty string.
        std::ifstream in(dataDir / key, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    GunTable& Guns() { return DataBase::GUN(); }
    ItemTable& Items() { return DataBase::ITEM(); }
};

TEST_F(PlayerData, ANewPlayerOwnsGun1001AndEquipsDefaultsLazily) {
    EXPECT_TRUE(Guns().IsFirstInit());
    EXPECT_TRUE(Guns().CheckHadGun(1001));
    auto gun = Guns().GetGunData(1001);
    ASSERT_TRUE(gun);
    for (auto part : kGunComponentTypes) EXPECT_EQ(gun->GetComponentLevel(part), 1);
    // Nothing has been equipped yet, so the answer is the default for the type. The default pistol
    // 4001 is given although the player does not own it, and an unknown type gives 0.
    EXPECT_EQ(Guns().GetEquipGunId(GunType::SNIPER_RIFLE), 1001);
    EXPECT_EQ(Guns().GetEquipGunId(GunType::PISTOL), 4001);
    EXPECT_EQ(Guns().GetEquipGunData(GunType::PISTOL), nullptr) << "equipped but not owned";
    EXPECT_EQ(Guns().GetEquipGunId(static_cast<GunType>(9)), 0);
    EXPECT_FALSE(Guns().DoUnlock(1001));
    EXPECT_TRUE(Guns().DoUnlock(2001));
    Guns().DoUpgrade(1001, GunComponentType::SIGHT);
    // The level still goes from 2 to 3 in this call, so false does not mean that nothing changed.
    // The gun fetched earlier shows the new level because it is the table's own object.
    EXPECT_FALSE(Guns().DoUpgrade(1001, GunComponentType::SIGHT));
    EXPECT_EQ(gun->GetComponentLevel(GunComponentType::SIGHT), 3);
    EXPECT_FALSE(Guns().DoUpgrade(4001, GunComponentType::SIGHT)) << "not owned: nothing";
    Guns().DoEquipGun(2001);
    EXPECT_EQ(Guns().GetEquipGunId(GunType::ASSAULT_RIFLE), 2001);
    Guns().DoEquipGun(7777);  // no configuration: nothing
    // This overload takes the type from the caller and equips the gid as given, while the one
    // above needs the gun's configuration to find the type.
    Guns().DoEquipGun(GunType::PISTOL, 7777);
    EXPECT_EQ(Guns().GetEquipGunId(GunType::PISTOL), 7777);
    EXPECT_TRUE(Items().IsFirstInit());
    EXPECT_EQ(Items().GetCoinCount(), ItemTable::STARTING_COINS) << "a new player's purse";
}

TEST_F(PlayerData, InventoryEntriesAreKeyedByTypeIdAndTimeLimit) {
    // Spending the whole starting purse removes its entry, so the counts below start from an empty
    // list.
    ASSERT_TRUE(Items().DecreaseCoin(ItemTable::STARTING_COINS));
    ASSERT_EQ(Items().record()->ownItemList.size(), 0u);
    // The first two calls share type, id and time limit and merge into one entry of 10. The limit
    // 3600 makes a second entry.
    Items().IncreaseItem(ItemType::DIAMOND, 0, 5, -1);
    Items().IncreaseItem(ItemType::DIAMOND, 0, 5, -1);
    Items().IncreaseItem(ItemType::DIAMOND, 0, 5, 3600);
    Items().IncreaseItem(ItemType::DIAMOND, 0, 0, 60);  // a count of 0 adds nothing
    EXPECT_EQ(Items().record()->ownItemList.size(), 2u);
    EXPECT_EQ(Items().GetItemCount(ItemType::DIAMOND, 0, -1), 10);
    EXPECT_EQ(Items().GetItemCount(ItemType::DIAMOND, 0, 3600), 5);
    // Entries stand in the order they were first added, so index 0 is the one without a time
    // limit, holding 10.
    auto stored = Items().record()->ownItemList[0];
    Items().IncreaseItem(stored);
    EXPECT_EQ(stored->count, 10) << "an entry already in the list is not counted twice";
    EXPECT_TRUE(Logged("Vesk =====> IncreaseItem 重复数据？：ItemDataModel : uuid = " + stored->uuid + ", type = DIAMOND"));

    struct Case {
        const char* name;
        int count;
        bool ok;
        int left;
    };
    // The cases build on one another and must stay in this order: 11 of 10 is refused and takes
    // nothing, 0 succeeds, then 10 - 4 leaves 6 and 6 - 6 leaves 0.
    for (const Case& c : std::vector<Case>{{"more than there is", 11, false, 10},
                                           {"nothing", 0, true, 10},
                                           {"part", 4, true, 6},
                                           {"all", 6, true, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Items().DecreaseItem(ItemType::DIAMOND, 0, c.count, -1), c.ok);
        EXPECT_EQ(Items().GetItemCount(ItemType::DIAMOND, 0, -1), c.left);
    }
    // What remains is the entry with the limit 3600; taking from one time limit does not touch
    // another.
    EXPECT_EQ(Items().record()->ownItemList.size(), 1u) << "an entry used up is removed";
    EXPECT_TRUE(Items().DecreaseItem(ItemType::COIN, 0, 0, -1)) << "0 of an absent entry";
    EXPECT_FALSE(Items().DecreaseCoin(1));
    Items().IncreaseCoin(120);
    EXPECT_TRUE(Items().DecreaseCoin(20));
    EXPECT_EQ(Items().GetCoinCount(), 100);
    EXPECT_TRUE(Items().IsEnough(ItemType::COIN, 0, 100, -1));
    EXPECT_FALSE(Items().IsEnough(ItemType::COIN, 0, 101, -1));
    // The coin entry was removed with the starting purse and made again by IncreaseCoin, so it is
    // now the last one.
    auto coin = Items().record()->ownItemList.back();
    // The pattern of a random UUID: the third group starts with the version digit 4, and the
    // fourth with the variant, one of 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(coin->uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(coin->timeLimit, -1);
    EXPECT_EQ(coin->lessTime, -1);
    EXPECT_GT(coin->getTime, 1600000000000);
    // An entry can also be reduced by its uuid; 100 is all it holds.
    EXPECT_TRUE(Items().DecreaseItem(coin->uuid, 100));
    EXPECT_EQ(Items().GetCoinCount(), 0);

    ItemData a, shorter, none;
    a.timeLimit = 100;
    shorter.timeLimit = 50;
    none.timeLimit = -1;
    EXPECT_EQ(a.CompareTo(nullptr), 0);
    EXPECT_EQ(a.CompareTo(&a), 0);
    EXPECT_EQ(a.CompareTo(&shorter), 1);
    // A limit of -1 means no limit and sorts after every real one, so 100 comes before -1 although
    // it is the larger number.
    EXPECT_EQ(a.CompareTo(&none), -1);
    EXPECT_EQ(shorter.CompareTo(&a), -1);
}

TEST_F(PlayerData, UnlocksUpgradesEquipmentAndCoinsAreBackAfterARestart) {
    // The new player's tables are written in these frames, so what is saved below comes from the
    // changes alone.
    Frames(2);
    Guns().DoUnlock(2001);
    Guns().DoUpgrade(1001, GunComponentType::SIGHT);
    Guns().DoEquipGun(2001);
    Items().IncreaseCoin(50);
    // Both tables have changed and one is written per frame, so two frames are needed.
    Frames(2);
    // Part and gun types are stored by number, as string keys: "5":2 is the sight after its
    // upgrade, and "2":2001 the equipped rifle. Text in this form must stay readable, since
    // players' files hold it.
    EXPECT_EQ(Stored("NONE"),
              R"({"gunList":[{"gid":1001,"componentLevel":{"1":1,"2":1,"3":1,"4":1,"5":2,"6":1}},)"
              R"({"gid":2001,"componentLevel":{"1":1,"2":1,"3":1,"4":1,"5":1,"6":1}}],"equipGunDictionary":{"2":2001}})");
    Restart();
    EXPECT_FALSE(Guns().IsFirstInit());
    EXPECT_TRUE(Guns().CheckHadGun(2001));
    EXPECT_EQ(Guns().GetGunData(1001)->GetComponentLevel(GunComponentType::SIGHT), 2);
    EXPECT_EQ(Guns().GetEquipGunId(GunType::ASSAULT_RIFLE), 2001);
    EXPECT_EQ(Items().GetCoinCount(), ItemTable::STARTING_COINS + 50) << "the purse is not granted again";
    EXPECT_FALSE(Items().IsFirstInit());
}

TEST_F(PlayerData, ChangesAreWrittenOncePerFrameAtMostAndAtPauseAndQuit) {
    std::vector<std::string> writes;
    // The hook runs once for each write, after the temporary file exists and before it takes the
    // table's name. The first four letters of the temporary name are enough to tell the tables
    // apart.
    DataManager::SetBeforeRenameHook([&](const fs::path& temp) { writes.push_back(temp.filename().string().substr(0, 4)); });
    Frames(2);
    EXPECT_EQ(writes, (std::vector<std::string>{"NONE", "ITEM"})) << "the new player's tables, one per frame";
    writes.clear();
    // Each upgrade marks the table as changed; the five together lead to one write in a later
    // frame.
    for (int i = 0; i < 5; ++i) Guns().DoUpgrade(1001, GunComponentType::AMMO);
    EXPECT_TRUE(writes.empty()) << "nothing within the frame";
    Frames(4);
    EXPECT_EQ(writes, std::vector<std::string>{"NONE"});
    writes.clear();
    Items().IncreaseCoin(5);
    // No frame runs between the change and the check, so the pause itself has to write. Quitting
    // does the same below, since no further frame may come.
    engine_->SendApplicationPause(true);
    EXPECT_EQ(writes, std::vector<std::string>{"ITEM"});
    Guns().DoEquipGun(GunType::PISTOL, 4001);
    engine_->SendApplicationQuit();
    EXPECT_EQ(writes, (std::vector<std::string>{"ITEM", "NONE"}));
    Frames(4);
    EXPECT_EQ(writes.size(), 2u) << "nothing changed since";
}

TEST_F(PlayerData, AStoredTextThatDoesNotReadIsKeptAsideAndTheTableStartsAnew) {
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    // The last text is looked for in the one warning of the restart. Stored numbers are not
    // rounded: a gid of 7.5 makes the whole text unreadable, and the table starts anew instead of
    // keeping part of it.
    const std::vector<Case> cases = {
        {"not JSON", "{\"gunList\": [", "parse error"},
        {"not an object", "[1, 2]", "the record is not an object"},
        {"no gun list", R"({"equipGunDictionary": {}})", "the record has no \"gunList\""},
        {"a fractional gun id", R"({"gunList": [{"gid": 7.5, "componentLevel": {}}], "equipGunDictionary": {}})",
         "gunList[0].gid is not an integer: 7.5"},
        {"a part that is no number", R"({"gunList": [{"gid": 7, "componentLevel": {"x": 1}}], "equipGunDictionary": {}})",
         "gunList[0].componentLevel has the key \"x\", which is not an integer"},
    };
    // Numbers the copies set aside. The cases share one data folder and an earlier copy is not
    // overwritten, so the names run NONE.corrupt, NONE.corrupt.2, NONE.corrupt.3 and so on.
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::WriteFileAtomic(dataDir / "NONE", c.text);
        // Cleared right before the restart, so the count of 1 below covers this restart alone.
        warnings.clear();
        Restart();
        EXPECT_TRUE(Guns().IsFirstInit());
        EXPECT_TRUE(Guns().CheckHadGun(1001));
        std::string aside = n == 1 ? "NONE.corrupt" : "NONE.corrupt." + std::to_string(n);
        EXPECT_EQ(Stored(aside), c.text) << "kept as it was";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("kept as " + (dataDir / aside).string()), std::string::npos) << warnings[0];
        // Frames are needed because the new table is written in a frame and not during the launch.
        // They also leave no write waiting when the next case puts its text in place.
        Frames(2);
        EXPECT_TRUE(Stored("NONE").starts_with(R"({"gunList":[{"gid":1001,)")) << "written anew";
        ++n;
    }
}

TEST_F(PlayerData, AWriteKilledBeforeItsRenameLeavesThePreviousFile) {
    Guns().DoUnlock(2001);
    // SaveAll writes at once, so the file to compare with exists without running a frame.
    DataBase::SaveAll();
    std::string before = Stored("NONE");
    // Output still in the stdio buffers would be copied into the child by fork and could be
    // printed twice.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataManager::SetBeforeRenameHook([](const fs::path&) { _exit(9); });  // no clean-up at all
        Guns().DoUpgrade(2001, GunComponentType::GRIP);
        DataBase::SaveAll();
        // Reached only if no write called the hook, and then the parent sees 0 instead of 9.
        // Leaving with _exit also keeps the child from going on with the other tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only when the child exited by itself and was not ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 9) << "the child died in the write";
    EXPECT_EQ(Stored("NONE"), before);
    Restart();
    EXPECT_TRUE(Guns().CheckHadGun(2001));
    // The child's upgrade was made in its own copy of the memory and never reached the file, so
    // the grip is still at level 1.
    EXPECT_EQ(Guns().GetGunData(2001)->GetComponentLevel(GunComponentType::GRIP), 1);
    EXPECT_TRUE(warnings.empty()) << "the left-over temporary file is not read";
}

TEST_F(PlayerData, StorageThatCannotBeReadIsNeitherReadNorOverwritten) {
    // The engine is stopped before the file is replaced, so that it cannot write the table in
    // between. Restart resets it again, which does nothing on an empty pointer.
    engine_.reset();
    fs::remove(dataDir / "NONE");
    // A directory under the table's name makes the read fail whatever rights the user running the
    // test has.
    fs::create_directories(dataDir / "NONE");
    Restart();
    EXPECT_TRUE(Guns().IsFirstInit());
    EXPECT_TRUE(Logged("DataBase: cannot read the NONE table"));
    // Normally a new player's table would be written in these frames; after a failed read the
    // table must stay in memory only.
    Frames(3);
    EXPECT_TRUE(fs::is_directory(dataDir / "NONE"));
    // A storage key is a plain file name. One with a path separator is refused with an exception,
    // on writing and on reading.
    EXPECT_THROW(DataManager::SaveData("../elsewhere", "x"), std::invalid_argument);
    EXPECT_THROW(DataManager::GetData("a/b"), std::invalid_argument);
}

}  // namespace
