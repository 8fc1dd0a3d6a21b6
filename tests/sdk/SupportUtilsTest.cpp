// Bits, MD5 names, the levelled log and data-folder file access.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "util/BitOperator.h"
#include "util/CLog.h"
#include "util/EncryptUtils.h"
#include "util/FileStaticAPI.h"

using Framework::Utilities::CLog;
using Framework::Utilities::CLogType;
using Framework::Utilities::Encoding;
using Framework::Utilities::EncryptUtils;
using Framework::Utilities::FileStaticAPI;

namespace {

// Bit by bit: 101 xor 011 is 110, or 6; 1100 and 1010 is 1000, or 8; 1100 or 1010 is 1110, or 14.
TEST(BitOperatorTest, SignedThirtyTwoBitOperations) {
    EXPECT_EQ(BitOperator::Not(0), -1);
    EXPECT_EQ(BitOperator::Xor(5, 3), 6);
    EXPECT_EQ(BitOperator::And(12, 10), 8);
    EXPECT_EQ(BitOperator::Or(12, 10), 14);
    // -1 has all 32 bits set, so And gives back the other operand; the sign bit is cleared because
    // 0x7FFFFFFF lacks it.
    EXPECT_EQ(BitOperator::And(-1, 0x7FFFFFFF), 0x7FFFFFFF);
    // Flipping the bits of the smallest value gives the largest one. Negating it would overflow
    // instead.
    EXPECT_EQ(BitOperator::Not(INT32_MIN), INT32_MAX);
}

TEST(EncryptUtilsTest, Md5OfTheReferenceTextsInLowerCaseHex) {
    // RFC 1321's test suite.
    EXPECT_EQ(EncryptUtils::Md5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(EncryptUtils::Md5Encrypt("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Empty text gives an empty result, not the 32-digit digest that MD5 defines for zero bytes.
    EXPECT_EQ(EncryptUtils::Md5Encrypt(""), "");
    // Encodings digest different bytes of one text.
    EXPECT_EQ(EncryptUtils::Md5Encrypt("abc", Encoding::ASCII), "900150983cd24fb0d6963f7d28e17f72");
    // The three bytes E2 82 AC are the UTF-8 form of U+20AC. In UTF-16 with the low byte first it
    // becomes AC 20, and "a" becomes 61 00. The explicit length 4 is needed because the text holds
    // a zero byte, at which a plain literal would end.
    EXPECT_EQ(EncryptUtils::Encode("a\xE2\x82\xAC", Encoding::Unicode), std::string("a\0\xAC\x20", 4));
    EXPECT_EQ(EncryptUtils::Encode("a\xE2\x82\xAC", Encoding::BigEndianUnicode), std::string("\0a\x20\xAC", 4));
    // U+1F600 does not fit in 16 bits and becomes the surrogate pair D83D DE00, each half written
    // low byte first: 3D D8 00 DE.
    EXPECT_EQ(EncryptUtils::Encode("\xF0\x9F\x98\x80", Encoding::Unicode), std::string("\x3D\xD8\x00\xDE", 4));
    // One question mark per character that ASCII lacks, not one per byte: the three bytes of
    // U+20AC give a single "?".
    EXPECT_EQ(EncryptUtils::Encode("a\xE2\x82\xAC", Encoding::ASCII), "a?");
    // Four bytes with the low one first, and no byte order mark in front; a mark would change
    // every digest made from the text.
    EXPECT_EQ(EncryptUtils::Encode("a", Encoding::UTF32), std::string("a\0\0\0", 4));
    EXPECT_NE(EncryptUtils::Md5Encrypt("\xE2\x82\xAC"), EncryptUtils::Md5Encrypt("\xE2\x82\xAC", Encoding::Unicode));
}

class CLogTest : public vtest::EngineTest {};

TEST_F(CLogTest, EveryLevelWritesAnInformationLineInItsColour) {
    std::vector<std::pair<engine::LogType, std::string>> lines;
    engine::Log::AddMainThreadHook([&](const std::string& c, const std::string&, engine::LogType t) { lines.emplace_back(t, c); });
    CLog::Log("v");
    CLog::LogDebug("d");
    CLog::LogInfo("i");
    CLog::LogWarn("w");
    CLog::LogError("e");
    CLog::LogAssert("a");
    // 9 is not among the levels used above; such a value falls back to white, the colour of plain
    // Log.
    CLog::Log("x", static_cast<CLogType>(9));
    std::vector<std::string> want{"<color=white>v</color>",   "<color=#0ff1ed>d</color>", "<color=#0ff113>i</color>",
                                  "<color=#b3f10f>w</color>", "<color=#f1230f>e</color>", "<color=#f10fdc>a</color>",
                                  "<color=white>x</color>"};
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        // Even LogError and LogAssert arrive as LogType::Log. The level lives in the colour tag
        // alone, so a hook that filters on the type cannot pick these lines out.
        EXPECT_EQ(lines[i].first, engine::LogType::Log) << want[i];
        EXPECT_EQ(lines[i].second, want[i]);
    }
}

// Works on a temporary content root of its own, because the tests write, overwrite and delete
// files below it.
class FileStaticAPITest : public vtest::EngineTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = EngineTest::Settings();
        // Set as a side effect of asking for the settings, so contentDir is valid only once the
        // engine set-up has called this.
        contentDir = vtest::MakeTempDir("vantage-files");
        s.contentRoot = contentDir;
        return s;
    }
    void TearDown() override {
        // The engine is shut down before the content folder it was given is removed.
        EngineTest::TearDown();
        std::filesystem::remove_all(contentDir);
    }
    std::filesystem::path contentDir;
};

TEST_F(FileStaticAPITest, PathsAreRelativeToTheDataFolder) {
    EXPECT_EQ(FileStaticAPI::DataFolder(), contentDir.string());
    EXPECT_EQ(FileStaticAPI::GetFullPath(""), contentDir.string());
    EXPECT_EQ(FileStaticAPI::GetFullPath("/a.txt"), FileStaticAPI::GetFullPath("a.txt"));
    EXPECT_EQ(FileStaticAPI::GetFullPath("a.txt"), contentDir.string() + "/a.txt");
    // One leading "/" is dropped and the rest is joined with "/": "/a.txt" becomes "a.txt" and
    // then root + "/a.txt", while "//a.txt" becomes "/a.txt" and so keeps two.
    EXPECT_EQ(FileStaticAPI::GetFullPath("//a.txt"), contentDir.string() + "//a.txt");  // one "/" only
    // Unlike GetFullPath, this puts "Assets/" in front and leaves the data folder out.
    EXPECT_EQ(FileStaticAPI::GetFullAssetPath("x.png"), "Assets/x.png");
    EXPECT_FALSE(FileStaticAPI::IsFileExists(""));
    // False although GetFullPath("") names the data folder, which does exist: an empty path is
    // refused before it is resolved to a folder.
    EXPECT_FALSE(FileStaticAPI::IsFolderExists(""));
}

TEST_F(FileStaticAPITest, WriteCreatesTheFoldersAndReadGivesTheTextBack) {
    // A missing file reads as empty text, just like the freshly created file further down, so a
    // caller who needs to tell them apart has to ask IsFileExists.
    EXPECT_EQ(FileStaticAPI::Read("missing.json"), "");
    EXPECT_TRUE(FileStaticAPI::Write("x/y/z.json", "{\"a\":1}"));
    EXPECT_TRUE(FileStaticAPI::IsFolderExists("x"));
    EXPECT_TRUE(FileStaticAPI::IsFolderExists("x/y"));
    EXPECT_EQ(FileStaticAPI::Read("x/y/z.json"), "{\"a\":1}");
    // The new text is shorter than the old one, so a tail left over from the first write would
    // show as well.
    EXPECT_TRUE(FileStaticAPI::Write("x/y/z.json", "short"));  // replaces, not appends
    EXPECT_EQ(FileStaticAPI::Read("/x/y/z.json"), "short");

    EXPECT_TRUE(FileStaticAPI::CreateFile("c/new.txt"));
    EXPECT_EQ(FileStaticAPI::Read("c/new.txt"), "");
    FileStaticAPI::Write("c/new.txt", "kept");
    EXPECT_TRUE(FileStaticAPI::CreateFile("c/new.txt"));  // an existing file is left alone
    EXPECT_EQ(FileStaticAPI::Read("c/new.txt"), "kept");
    EXPECT_TRUE(FileStaticAPI::CreateFolder("d/e"));
    EXPECT_TRUE(FileStaticAPI::IsFolderExists("d/e"));
    // A folder is not a file: the two checks do not overlap.
    EXPECT_FALSE(FileStaticAPI::IsFileExists("d/e"));
}

TEST_F(FileStaticAPITest, CopyAndDeleteFilesAndFolders) {
    FileStaticAPI::Write("src/a.txt", "A");
    FileStaticAPI::Write("src/sub/b.txt", "B");
    FileStaticAPI::Write("src/sub/deeper/c", "C");
    FileStaticAPI::CreateFolder("src/empty");

    // Copying a file onto itself is refused, and so is a missing source in the next line.
    EXPECT_FALSE(FileStaticAPI::CopyFile("src/a.txt", "src/a.txt"));
    EXPECT_FALSE(FileStaticAPI::CopyFile("nope.txt", "x.txt"));
    EXPECT_TRUE(FileStaticAPI::CopyFile("src/a.txt", "top.txt"));
    EXPECT_TRUE(FileStaticAPI::CopyFile("src/a.txt", "new/place/a.txt"));
    FileStaticAPI::Write("src/a.txt", "A2");
    EXPECT_TRUE(FileStaticAPI::CopyFile("src/a.txt", "top.txt"));  // overwrites
    EXPECT_EQ(FileStaticAPI::Read("top.txt"), "A2");
    // The earlier copy still holds "A": a copy is a file of its own and does not follow changes to
    // its source.
    EXPECT_EQ(FileStaticAPI::Read("new/place/a.txt"), "A");

    EXPECT_TRUE(FileStaticAPI::CopyFolder("src", "dst"));
    EXPECT_EQ(FileStaticAPI::Read("dst/a.txt"), "A2");
    EXPECT_EQ(FileStaticAPI::Read("dst/sub/b.txt"), "B");
    EXPECT_EQ(FileStaticAPI::Read("dst/sub/deeper/c"), "C");
    // Empty folders are copied too, not only those reached through a file.
    EXPECT_TRUE(FileStaticAPI::IsFolderExists("dst/empty"));
    EXPECT_FALSE(FileStaticAPI::CopyFolder("absent", "dst2"));
    // A missing source fails before anything is made, so no empty destination is left behind.
    EXPECT_FALSE(FileStaticAPI::IsFolderExists("dst2"));

    auto found = FileStaticAPI::FindFilesAtPath("*.txt", FileStaticAPI::GetFullPath("dst"));
    // The search goes down into subfolders and gives full paths. "sub/deeper/c" is left out
    // because its name has no ".txt".
    EXPECT_EQ(found, (std::vector<std::string>{contentDir.string() + "/dst/a.txt", contentDir.string() + "/dst/sub/b.txt"}));
    FileStaticAPI::Write("dst/a.txt.meta", "engine side file");
    // The folder now holds four files, and "*.*" also matches a name without a dot, such as "c".
    // The count is 3 because the .meta file is left out of the results.
    EXPECT_EQ(FileStaticAPI::FindFilesAtPath("*.*", FileStaticAPI::GetFullPath("dst")).size(), 3u);
    EXPECT_TRUE(FileStaticAPI::FindFilesAtPath("*", contentDir.string() + "/none").empty());

    EXPECT_TRUE(FileStaticAPI::DeleteFile("top.txt"));
    EXPECT_FALSE(FileStaticAPI::IsFileExists("top.txt"));
    // Deleting what is no longer there reports false, so a true result means that a file was
    // really removed.
    EXPECT_FALSE(FileStaticAPI::DeleteFile("top.txt"));
    // The folder still has files and subfolders in it, so the delete has to be recursive.
    EXPECT_TRUE(FileStaticAPI::DeleteFolder("dst"));
    EXPECT_FALSE(FileStaticAPI::IsFolderExists("dst"));
}

// The pattern must cover the whole name and is case-sensitive. "?" stands for exactly one
// character, so "level10.json" has one too many for "level?.json". "*.*" also matches names
// without a dot, such as "README".
TEST(FileStaticAPIPattern, StarsAndQuestionMarks) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"a.txt", "*.txt", true},   {"a.txt.bak", "*.txt", false}, {"level1.json", "level?.json", true},
        {"level10.json", "level?.json", false}, {"README", "*.*", true},  {"abc", "a*c", true},
        {"ab", "a*c", false},       {"a.TXT", "*.txt", false},
    };
    for (auto& [name, pattern, match] : cases) EXPECT_EQ(FileStaticAPI::MatchesPattern(name, pattern), match) << name << " " << pattern;
}

}  // namespace
