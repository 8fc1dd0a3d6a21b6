// Named stores over the save-data facility.
#include "assets/Service.h"
#include "assets/StorageService.h"
#include "support/EngineFixture.h"

namespace {

// These tests obtain stores by path from a process-wide service, write to them and read them back
// through a fresh service instance. The service is reset once the engine is up and again before it
// goes down, so no store held by one test reaches the next.
class Storage : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Framework::Service::Reset();
    }
    void TearDown() override {
        Framework::Service::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(Storage, StoresArePerExactPathAndWrittenOnSync) {
    auto& s = Framework::Service::STORAGE();
    EXPECT_EQ(&s.Get("a"), &s.Get("a"));
    EXPECT_NE(&s.Get("a"), &s.Get("A"));
    EXPECT_EQ(&s.Default(), &s.Get("__DefaultDB__"));
    auto& a = s.Get("a");
    EXPECT_EQ(a.Load<int>("n", 7), 7);
    // Loading with a default returns it without creating the key.
    EXPECT_FALSE(a.HasKey("n"));
    a.Save<int>("n", 3);
    a.Save<std::string>("gone", "x");
    a.Delete("gone");
    s.Sync();
    // Dropping the service makes the next Get read what Sync wrote, not the values still held in
    // memory.
    Framework::Service::Reset();
    auto& again = Framework::Service::STORAGE().Get("a");
    EXPECT_EQ(again.Load<int>("n", 0), 3);
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST_F(Storage, TempPathIsStableAndMakesTheFolder) {
    std::string p = Framework::StorageService::TempPath("http://x/a.zip");
    EXPECT_EQ(p, Framework::StorageService::TempPath("http://x/a.zip"));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir / "Temp"));
    // A 32-character stem plus the four characters of ".zip", so 36.
    EXPECT_EQ(std::filesystem::path(p).filename().string().size(), 32u + 4u);
    EXPECT_EQ(std::filesystem::path(Framework::StorageService::TempPath("")).filename(), ".tmp");
}

}  // namespace
