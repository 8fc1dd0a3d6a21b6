// A real hot update against a served set: the running game's gun configuration answers with the
// served documents once "AssetsUpdated" is out, without a restart, and a fresh launch on the same
// data folder reads the patched copies.
#include "config/Config.h"
#include "config/DataBase.h"
#include "config/GunConfigAccessor.h"
#include "hotupdate/HotUpdateFixture.h"

namespace {

using namespace FPS::Scripts::Configs;

constexpr const char* kGuns = "Assets/FPS/Res/HotFix/Configs/GunConfig.json";
constexpr const char* kParts = "Assets/FPS/Res/HotFix/Configs/GunComponent/G1.json";

std::string GunDocument(int damage) {
    return R"([{"id": 1, "gid": 1001, "type": 1, "componentConfigId": "G1", "damage": )" + std::to_string(damage) +
           "}]";
}
std::string PartDocument(int damage) {
    return R"([{"id": 1, "componentId": 1, "level": 1, "damage": )" + std::to_string(damage) + "}]";
}

class ConfigHotUpdate : public vtest::HotUpdateTest {
protected:
    ConfigHotUpdate() {
        packagedTexts[kGuns] = GunDocument(80);
        packagedTexts[kParts] = PartDocument(3);
        packagedTexts["Assets/FPS/Res/HotFix/Configs/ItemConfig.json"] = "[]";
    }
    void SetUp() override {
        HotUpdateTest::SetUp();
        ForgetConfiguration();
        log = std::make_unique<vtest::LogRecorder>();
    }
    void TearDown() override {
        log.reset();
        ForgetConfiguration();
        HotUpdateTest::TearDown();
    }
    // The configuration layer as a new process finds it; the packaged catalog stays.
    static void ForgetConfiguration() {
        Config::ResetForNewProcess();
        GunConfigAccessor::ResetForNewProcess();
        FPS::Scripts::Data::DataBase::ResetForNewProcess();
    }
    // The launch: the asset lists, then the configuration.
    void Launch() {
        auto init = Assets().Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        init.Result();
        auto config = Config::Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return config.IsCompleted(); }));
        ASSERT_TRUE(config.Result());
    }
    int PartDamage() {
        auto part = Config::GUN().GetGunComponentConfig(1001, GunComponentType::MUZZLE, 1);
        EXPECT_TRUE(vtest::StepUntil(*engine_, [&] { return part.IsCompleted(); }));
        auto record = part.Result();
        return record ? record->damage : -1;
    }
    std::unique_ptr<vtest::LogRecorder> log;
};

TEST_F(ConfigHotUpdate, TheRunningGameAnswersWithTheServedDocumentsAfterTheUpdate) {
    // The served set changes the gun list and the gun's part levels.
    vtest::WriteText(assetsIn / kGuns, GunDocument(95));
    vtest::WriteText(assetsIn / kParts, PartDocument(7));
    Pack(7);

    Launch();
    ASSERT_NE(Config::GUN().GetGunConfig(1001), nullptr);
    EXPECT_EQ(Config::GUN().GetGunConfig(1001)->damage, 80);
    EXPECT_EQ(PartDamage(), 3);

    auto check = Assets().CheckUpdate([](float) {});
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return Assets().updateStatus().finished(); }, 20));
    ASSERT_FALSE(events.empty());
    EXPECT_NE(std::find(events[0].begin(), events[0].end(), kGuns), events[0].end());
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return Config::GUN().GetGunConfig(1001)->damage == 95; }, 5));
    EXPECT_TRUE(log->Contains(std::string("Config Try Upgrade, DoReal load ") + Config::KeyOf(kGuns) + " Now!!!"));
    EXPECT_EQ(PartDamage(), 7);

    // A new launch on the same data folder reads the patched copies from the start.
    ForgetConfiguration();
    Framework::Service::Reset();
    Launch();
    EXPECT_EQ(Config::GUN().GetGunConfig(1001)->damage, 95);
    EXPECT_EQ(PartDamage(), 7);
}

}  // namespace
