// The save-data facility: raw files, key-value files, the cached file, atomic replacement.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/JsonText.h"
#include "engine/io/SaveData.h"
#include "support/EngineFixture.h"

using engine::CachedSaveFile;
using engine::SaveData;
using engine::SaveDataError;

namespace {

// Adds two helpers that go to the disk directly, so that a test can compare what SaveData reports
// with what the files really hold. The folder it looks in, dataDir, comes from the base fixture.
class SaveDataTest : public vtest::EngineTest {
protected:
    // Binary mode keeps line-ending translation from changing bytes. A file that cannot be opened
    // gives an empty string instead of an exception.
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted because directory_iterator promises no order. Names only, without descending into
    // subfolders.
    std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SaveDataTest, RawFilesHoldExactlyTheBytesInTheDataFolder) {
    // The explicit length matters: built from the bare literal, the string would end at the
    // embedded zero byte and hold only "a".
    std::string bytes("a\0b\xff", 4);
    SaveData::SaveRaw("patch/deep/file.bin", bytes);
    EXPECT_EQ(Read(dataDir / "patch/deep/file.bin"), bytes);
    EXPECT_EQ(SaveData::LoadRaw("patch/deep/file.bin"), bytes);
    EXPECT_EQ(SaveData::LoadRaw("missing.bin"), std::nullopt);
    // Saving again replaces the content instead of appending to it: the load returns these seven
    // bytes alone, without the first four.
    SaveData::SaveRaw("patch/deep/file.bin", "shorter");
    EXPECT_EQ(SaveData::LoadRaw("patch/deep/file.bin"), "shorter");
}

TEST_F(SaveDataTest, KeyValueFilesKeepTypedValues) {
    SaveData::Save("name", std::string("Vesk"), "kv.es3");
    SaveData::Save("level", 7, "kv.es3");
    SaveData::Save("scores", std::vector<int>{3, 1, 2}, "kv.es3");
    EXPECT_EQ(SaveData::Load<std::string>("name", "kv.es3"), "Vesk");
    EXPECT_EQ(SaveData::Load<int>("level", "kv.es3"), 7);
    EXPECT_EQ(SaveData::Load<std::vector<int>>("scores", "kv.es3"), (std::vector<int>{3, 1, 2}));
    // The default decides what absence means: with one, a missing key or a missing file returns
    // it; without one, the same missing key throws.
    EXPECT_EQ(SaveData::Load<int>("absent", "kv.es3", 5), 5);
    EXPECT_EQ(SaveData::Load<int>("level", "none.es3", 9), 9);
    EXPECT_THROW(SaveData::Load<int>("absent", "kv.es3"), SaveDataError);
    EXPECT_THROW(SaveData::Load<int>("name", "kv.es3"), SaveDataError);  // another type
    // Keys come back in the order they were first saved; sorted, "level" would stand before
    // "name".
    EXPECT_EQ(SaveData::GetKeys("kv.es3"), (std::vector<std::string>{"name", "level", "scores"}));
    SaveData::DeleteKey("level", "kv.es3");
    EXPECT_FALSE(SaveData::KeyExists("level", "kv.es3"));
    EXPECT_TRUE(SaveData::KeyExists("name", "kv.es3"));
    SaveData::DeleteFile("kv.es3");
    EXPECT_FALSE(SaveData::FileExists("kv.es3"));
}

TEST_F(SaveDataTest, TheCachedFileChangesOnlyOnSync) {
    SaveData::Save("a", 1, "cache.es3");
    CachedSaveFile file("cache.es3");
    EXPECT_EQ(file.Load<int>("a", 0), 1);
    file.Save("b", std::string("two"));
    file.Delete("a");
    EXPECT_TRUE(file.HasKey("b"));
    EXPECT_FALSE(file.HasKey("a"));
    EXPECT_TRUE(SaveData::KeyExists("a", "cache.es3"));  // memory only so far
    file.Sync();
    // A second instance takes its content from the file, so it shows that Sync wrote both the
    // added key and the removal of "a".
    CachedSaveFile again("cache.es3");
    EXPECT_EQ(again.Keys(), std::vector<std::string>{"b"});
    EXPECT_EQ(again.Load<std::string>("b", ""), "two");
}

TEST_F(SaveDataTest, AWriteInterruptedBeforeItsRenameLeavesThePreviousFile) {
    SaveData::Save("data", std::string("old"), "corvel.es3");
    std::string before = Read(dataDir / "corvel.es3");
    std::filesystem::path seenTemp;
    // WriteFileAtomic calls this hook with the path of its temporary file, after writing it and
    // before the rename. Throwing here stands for a process that dies between those two steps.
    auto crash = [&](const std::filesystem::path& temp) {
        seenTemp = temp;
        // The new content is complete in the temporary file, the target is untouched.
        EXPECT_NE(Read(temp).find("new"), std::string::npos);
        EXPECT_EQ(Read(dataDir / "corvel.es3"), before);
        throw std::runtime_error("power lost");
    };
    EXPECT_THROW(engine::WriteFileAtomic(dataDir / "corvel.es3", R"({"data":"new"})", crash), std::runtime_error);
    EXPECT_EQ(Read(dataDir / "corvel.es3"), before);
    EXPECT_EQ(SaveData::Load<std::string>("data", "corvel.es3"), "old");
    EXPECT_EQ(seenTemp.parent_path(), dataDir);  // same folder, so the rename cannot cross disks
    // The temporary file must be gone as well: after the exception only the old file is left in
    // the folder.
    EXPECT_EQ(FilesIn(dataDir), std::vector<std::string>{"corvel.es3"});
}

TEST_F(SaveDataTest, ADamagedFileIsKeptAsideAndReadsAsMissing) {
    // The unnamed stream closes at the end of this statement, so the cut-off text is on disk
    // before the next line loads it.
    std::ofstream(dataDir / "corvel.es3") << "{\"data\": \"trunc";
    try {
        SaveData::Load<std::string>("data", "corvel.es3");  // asked to exist: an error
        FAIL();
    } catch (const SaveDataError& e) {
        EXPECT_NE(std::string(e.what()).find("corvel.es3 is not a valid save file"), std::string::npos);
    }
    // With a default, the player starts from the default and the damaged file is kept.
    EXPECT_EQ(SaveData::Load<std::string>("data", "corvel.es3", "{}"), "{}");
    // The damaged bytes are kept unchanged under the full file name plus ".corrupt", which leaves
    // the original name free for the save below.
    EXPECT_EQ(Read(dataDir / "corvel.es3.corrupt"), "{\"data\": \"trunc");
    SaveData::Save("data", std::string("fresh"), "corvel.es3");
    EXPECT_EQ(SaveData::Load<std::string>("data", "corvel.es3"), "fresh");
    // A second damaged file does not replace the first one kept aside.
    std::ofstream(dataDir / "corvel.es3") << "[1e400]";
    // Constructing the cached file is enough to set the damaged one aside, no load is needed. As
    // ".corrupt" is taken, the name gets "-2".
    CachedSaveFile cached("corvel.es3");
    EXPECT_FALSE(cached.HasKey("data"));
    EXPECT_EQ(Read(dataDir / "corvel.es3.corrupt"), "{\"data\": \"trunc");
    EXPECT_EQ(Read(dataDir / "corvel.es3.corrupt-2"), "[1e400]");
}

// Found by fuzzing the save file and the values scripts store: texts JSON cannot hold were
// replaced on writing (or, for stored settings, ended the process at quit), and numbers that do
// not fit the type read were cast regardless.
TEST_F(SaveDataTest, WhatIsStoredReadsBackOrIsRefusedWhenStored) {
    // In order: bytes that UTF-8 never uses, a lead byte without its continuation, a valid text
    // with a zero byte inside, an encoded surrogate (U+D800), and a valid two-byte character.
    const std::string texts[] = {std::string("\xff\xfe", 2), "caf\xc3", std::string("a\0b", 3), "\xed\xa0\x80", "ok \xc3\xa9"};
    for (const auto& text : texts) {
        // Two outcomes are accepted for each text: it reads back identical through both the direct
        // and the cached route, or it is refused with a message about UTF-8. The catch block also
        // makes sure that a valid text is never the one refused.
        try {
            SaveData::Save("data", text, "corvel.es3");
            EXPECT_EQ(SaveData::Load<std::string>("data", "corvel.es3"), text);
            CachedSaveFile cached("corvel.es3");
            EXPECT_EQ(cached.Load<std::string>("data", ""), text);
        } catch (const SaveDataError& e) {
            EXPECT_NE(std::string(e.what()).find("not valid UTF-8"), std::string::npos) << e.what();
            EXPECT_FALSE(engine::IsValidUtf8(text));
        }
    }
    // Keys go through the same check as values.
    EXPECT_THROW(SaveData::Save("\xff", 1, "corvel.es3"), SaveDataError);
    CachedSaveFile cached("corvel.es3");
    // The check reaches into list elements and happens in Save, without waiting for Sync. The key
    // must not be left behind half stored.
    EXPECT_THROW(cached.Save("k", std::vector<std::string>{"ok", "\xc3"}), SaveDataError);
    EXPECT_FALSE(cached.HasKey("k"));

    // "huge" is 2^64 - 1, about twice the largest int64_t. 1e300 fits a double but not a float,
    // whose limit is near 3.4e38.
    std::ofstream(dataDir / "numbers.es3") << R"({"big": 1e300, "huge": 18446744073709551615, "half": 2.5, "list": [1, 1e10]})";
    EXPECT_THROW(SaveData::Load<int>("big", "numbers.es3"), SaveDataError);
    EXPECT_THROW(SaveData::Load<float>("big", "numbers.es3"), SaveDataError);
    EXPECT_EQ(SaveData::Load<double>("big", "numbers.es3"), 1e300);
    EXPECT_THROW(SaveData::Load<int64_t>("huge", "numbers.es3"), SaveDataError);
    EXPECT_THROW(SaveData::Load<int>("half", "numbers.es3"), SaveDataError);
    // One element out of range fails the whole list: 1e10 is above the int limit of 2147483647.
    EXPECT_THROW(SaveData::Load<std::vector<int>>("list", "numbers.es3"), SaveDataError);
    // A number written with an exponent still reads as an integer when its value is whole and
    // fits, so 1e10 becomes 10000000000.
    EXPECT_EQ(SaveData::Load<std::vector<int64_t>>("list", "numbers.es3"), (std::vector<int64_t>{1, 10000000000}));
}

}  // namespace
