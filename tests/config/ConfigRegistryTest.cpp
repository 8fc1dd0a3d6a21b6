// The registry: what Initialize registers and loads (and where it stops), and the reload of a
// registered document when the hot update announces its path.
#include "assets/GameConstant.h"
#include "config/ConfigFixture.h"
#include "config/ConfigList.h"
#include "config/GunConfigRecords.h"

namespace {

using namespace FPS::Scripts::Configs;

// A holder that counts its loads and finds its document or not, as told.
class Counting : public IConfigList {
public:
    Counting(std::string assetId, bool found) : assetId_(std::move(assetId)), found_(found) {}
    engine::Task<bool> Load() override {
        // Counted when the body runs, so a count of 0 shows that the registry never reached this
        // holder.
        ++loads;
        co_return found_;
    }
    const std::string& AssetId() const override { return assetId_; }
    int loads = 0;

private:
    std::string assetId_;
    bool found_;
};

class Registry : public vtest::ConfigTest {
protected:
    // Both lists need a document: the registry loads them ahead of the launch holders and stops at
    // the first failure, so a missing one would keep the holders in these tests from being loaded.
    void SetUp() override {
        ConfigTest::SetUp();
        Packaged("GunConfig", R"([{"id": 1001, "gid": 1001, "type": 1, "damage": 80}])");
        Packaged("ItemConfig", R"([{"id": 1, "itemId": 0, "type": 1, "name": "Coin"}])");
    }
    // The event carries plain asset paths, not registry keys. Config handles it within this call,
    // which is why its log lines can be checked straight afterwards, while the reload itself
    // finishes in later frames.
    static void Publish(std::vector<std::string> paths) {
        engine::EventBus::Default().Publish(FPS::Scripts::Constant::GameConstant::ASSETS_UPDATED, std::move(paths));
    }
    static std::string Key(const std::string& doc) { return Config::KeyOf(std::string(vtest::kConfigs) + doc + ".json"); }
};

TEST_F(Registry, InitializeRegistersAndLoadsTheGunAndItemListsAndTheLaunchHolders) {
    auto extra = std::make_shared<Counting>("Assets/FPS/Res/HotFix/Configs/Extra.json", true);
    // A launch holder has to be registered before Initialize. It stays registered for later
    // launches: the second Initialize below loads the same object again.
    Config::RegisterAtLaunch(extra);
    EXPECT_TRUE(Await(Config::Initialize()));
    // Keys come in the order of registration, which is also the order of loading.
    EXPECT_EQ(Config::Keys(), (std::vector<std::string>{Key("GunConfig"), Key("ItemConfig"), Key("Extra")}));
    // KeyOf puts the prefix and a slash in front of a path that already has the prefix, so the
    // doubled part and the double slash belong to the key. Build keys through KeyOf; the plain
    // path does not match one.
    EXPECT_EQ(Key("GunConfig"), "Assets/FPS/Res/HotFix//Assets/FPS/Res/HotFix/Configs/GunConfig.json");
    EXPECT_EQ(Config::GUN().GetGunConfig(1001)->damage, 80);
    EXPECT_EQ(Config::ITEM()->Get(1)->name, "Coin");
    EXPECT_EQ(extra->loads, 1);
    EXPECT_EQ(engine::EventBus::Default().SubscriberCount("AssetsUpdated"), 1u);
    // A second launch starts a new registry with new lists, and still listens once.
    auto guns = Config::GUN().gunConfigList;
    EXPECT_TRUE(Await(Config::Initialize()));
    EXPECT_NE(Config::GUN().gunConfigList, guns);
    // The registry and the accessor share one list object, so a reload through the registry is
    // seen by gun queries at once.
    EXPECT_EQ(Config::Find(Key("GunConfig")), Config::GUN().gunConfigList);
    EXPECT_EQ(extra->loads, 2);
    EXPECT_EQ(engine::EventBus::Default().SubscriberCount("AssetsUpdated"), 1u);
}

TEST_F(Registry, TheWalkStopsAtTheFirstHolderWithoutADocument) {
    auto a = std::make_shared<Counting>("Assets/FPS/Res/HotFix/Configs/A.json", true);
    auto b = std::make_shared<Counting>("Assets/FPS/Res/HotFix/Configs/B.json", false);
    auto c = std::make_shared<Counting>("Assets/FPS/Res/HotFix/Configs/C.json", true);
    // The order of registration decides the outcome: B fails second, so C is never asked.
    for (auto& h : {a, b, c}) Config::RegisterAtLaunch(h);
    // A missing document makes the result false and is logged; it does not throw.
    EXPECT_FALSE(Await(Config::Initialize()));
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 1);
    EXPECT_EQ(c->loads, 0);
    EXPECT_EQ(Count("Config Initialize, load " + Key("B") + " failed"), 1u);
}

TEST_F(Registry, WithoutTheGunDocumentNothingLaterLoadsAndGunsAreNotFound) {
    Patched("GunConfig", "");  // an empty copy counts as no document
    EXPECT_FALSE(Await(Config::Initialize()));
    EXPECT_EQ(Count("Config Initialize, load " + Key("GunConfig") + " failed"), 1u);
    EXPECT_EQ(Config::GUN().GetGunConfig(1001), nullptr);
    // The item list was created and registered but not loaded, so it can be asked and is empty.
    EXPECT_EQ(Config::ITEM()->Count(), 0);
}

TEST_F(Registry, AMalformedDocumentFailsInitializeWithItsError) {
    Patched("ItemConfig", R"([{"id": "one"}])");
    // A document that exists but does not read is an error, unlike a missing one: the holder's
    // message comes out of Initialize unchanged.
    std::string error = ErrorOf(Config::Initialize());
    EXPECT_EQ(error, std::string(vtest::kConfigs) + R"(ItemConfig.json: record 1: key "id" holds "one", which is not a 32-bit integer)");
}

TEST_F(Registry, AnAnnouncedPathReloadsItsRegisteredDocumentOnly) {
    ASSERT_TRUE(Await(Config::Initialize()));
    Patched("GunConfig", R"([{"id": 1001, "gid": 1001, "type": 1, "damage": 95}])");
    std::string guns = std::string(vtest::kConfigs) + "GunConfig.json";
    // The second path belongs to no registered holder. It is logged as announced, and no reload
    // may start for it.
    Publish({guns, "assets/Lua.zip"});
    EXPECT_EQ(Count(">>> Config >> SubscribeAssetUpdated > assetId:" + guns), 1u);
    EXPECT_EQ(Count(">>> Config >> SubscribeAssetUpdated > assetId:assets/Lua.zip"), 1u);
    EXPECT_EQ(Count("Config Try Upgrade, DoReal load " + Key("GunConfig") + " Now!!!"), 1u);
    // Counts upgrade lines for whatever key. Together with the check above, a total of 1 means
    // that the gun list was the only document reloaded.
    size_t upgrades = 0;
    for (auto& l : lines) upgrades += l.starts_with("Config Try Upgrade");
    EXPECT_EQ(upgrades, 1u);
    // The event only starts the reload, and nothing here waits for its task, so the frames let it
    // finish.
    Frames(5);
    EXPECT_EQ(Config::GUN().GetGunConfig(1001)->damage, 95);
}

TEST_F(Registry, AReloadThatFailsKeepsTheRecordsAndReachesTheLog) {
    ASSERT_TRUE(Await(Config::Initialize()));
    // The text fails to parse before the list is touched, so damage 80 survives.
    Patched("GunConfig", "not json");
    Publish({std::string(vtest::kConfigs) + "GunConfig.json"});
    Frames(5);
    EXPECT_EQ(Config::GUN().GetGunConfig(1001)->damage, 80);
    // The caller of Publish gets no result from the reload, so the error log is where its failure
    // shows.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("GunConfig.json: is not JSON"), std::string::npos) << errors.back();
}

}  // namespace
