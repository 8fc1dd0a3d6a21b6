/*
 * Checks the file helpers against a real disk, each test in its own temporary folder that is
 * removed afterwards. WriteFile usually sets the stage and ReadFile checks the result, so a fault
 * in either shows up in many tests at once. The delete and copy tests also lean on Exists and
 * DirExits. Failed writes and copies must both return false and leave an error line in the engine
 * log, which LogCapture collects.
 */
#include "sdk/Utils/FileUtil.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using ZavSDK::Scripts::Utils::FileUtil;

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override { dir = vtest::MakeTempDir("sdkbuild-file"); }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports trouble through ec, so a failed clean-up does not throw
        // out of TearDown.
        fs::remove_all(dir, ec);
    }
    std::string P(const std::string& rel) const { return (dir / rel).string(); }
    fs::path dir;
};

TEST_F(FileUtilTest, ReadFileOfAMissingFileIsAbsentNotEmpty) {
    EXPECT_FALSE(FileUtil::ReadFile(P("missing.xml")).has_value());
    ASSERT_TRUE(FileUtil::WriteFile(P("empty.xml"), ""));
    auto empty = FileUtil::ReadFile(P("empty.xml"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
    // A folder is not a file.
    EXPECT_FALSE(FileUtil::ReadFile(dir.string()).has_value());
}

TEST_F(FileUtilTest, WriteFileMakesTheFoldersAndReplacesTheText) {
    std::string path = P("Plugins/Android/res/values/strings.xml");
    const std::string first = "<resources>\n  <string name=\"app_name\">狙击</string>\n</resources>\n";
    ASSERT_TRUE(FileUtil::WriteFile(path, first));
    EXPECT_EQ(FileUtil::ReadFile(path).value(), first);
    // The second text is shorter than the first, so a write that did not truncate would leave the
    // old tail behind.
    ASSERT_TRUE(FileUtil::WriteFile(path, "short"));
    EXPECT_EQ(FileUtil::ReadFile(path).value(), "short");
}

TEST_F(FileUtilTest, ReadFileDropsAByteOrderMark) {
    // Written by a plain stream to put the three mark bytes on disk exactly. The temporary stream
    // closes at the end of this statement, so the text is flushed before ReadFile opens the file.
    std::ofstream(P("Podfile"), std::ios::binary) << "\xEF\xBB\xBF# pod implement\n";
    EXPECT_EQ(FileUtil::ReadFile(P("Podfile")).value(), "# pod implement\n");
}

TEST_F(FileUtilTest, WriteFileThatCannotWriteSaysSo) {
    sdkbuild_test::LogCapture log;
    ASSERT_TRUE(FileUtil::WriteFile(P("blocker"), "a file"));
    // The folder part is a file: nothing can be written below it.
    EXPECT_FALSE(FileUtil::WriteFile(P("blocker/inner.txt"), "x"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileUtil"));
    EXPECT_EQ(FileUtil::ReadFile(P("blocker")).value(), "a file");
}

TEST_F(FileUtilTest, ExistsAndDirExitsTellFilesFromFolders) {
    ASSERT_TRUE(FileUtil::WriteFile(P("a/b.txt"), "b"));
    EXPECT_TRUE(FileUtil::Exists(P("a/b.txt")));
    EXPECT_FALSE(FileUtil::Exists(P("a")));
    EXPECT_TRUE(FileUtil::DirExits(P("a")));
    EXPECT_FALSE(FileUtil::DirExits(P("a/b.txt")));
    EXPECT_FALSE(FileUtil::Exists(""));
    EXPECT_FALSE(FileUtil::DirExits(""));
}

TEST_F(FileUtilTest, CreateDirMakesOnlyTheFolderPart) {
    // The last path component counts as the file name, even though no such file exists: x and y
    // are made, file.gradle is not.
    EXPECT_TRUE(FileUtil::CreateDir(P("x/y/file.gradle")));
    EXPECT_TRUE(FileUtil::DirExits(P("x/y")));
    EXPECT_FALSE(fs::exists(P("x/y/file.gradle")));
    EXPECT_TRUE(FileUtil::CreateDir("file-without-folder.txt"));  // no folder part: nothing to do
    EXPECT_FALSE(fs::exists("file-without-folder.txt"));
}

TEST_F(FileUtilTest, DeleteOnlyWhatIsThere) {
    ASSERT_TRUE(FileUtil::WriteFile(P("d/e/f.txt"), "f"));
    EXPECT_TRUE(FileUtil::DeleteFile(P("d/e/f.txt")));
    EXPECT_FALSE(FileUtil::Exists(P("d/e/f.txt")));
    EXPECT_TRUE(FileUtil::DeleteFile(P("d/e/f.txt")));  // already gone
    EXPECT_TRUE(FileUtil::DeleteFile(P("d")));          // a folder is not deleted as a file
    EXPECT_TRUE(FileUtil::DirExits(P("d")));
    // d still contains the folder e, so DeleteDir has to remove what is below it too.
    EXPECT_TRUE(FileUtil::DeleteDir(P("d")));
    EXPECT_FALSE(FileUtil::DirExits(P("d")));
    EXPECT_TRUE(FileUtil::DeleteDir(P("d")));
}

TEST_F(FileUtilTest, CopyFileUsesTheGivenOrTheSourceName) {
    ASSERT_TRUE(FileUtil::WriteFile(P("src/mainTemplate.gradle"), "v2"));
    ASSERT_TRUE(FileUtil::WriteFile(P("dst/mainTemplate.gradle"), "v1"));
    // dst already holds "v1", so reading "v2" back proves the copy overwrites.
    EXPECT_TRUE(FileUtil::CopyFile(P("src/mainTemplate.gradle"), P("dst"), ""));
    EXPECT_EQ(FileUtil::ReadFile(P("dst/mainTemplate.gradle")).value(), "v2");
    // The folder other does not exist yet; CopyFile has to make it.
    EXPECT_TRUE(FileUtil::CopyFile(P("src/mainTemplate.gradle"), P("other"), "launcherTemplate.gradle"));
    EXPECT_EQ(FileUtil::ReadFile(P("other/launcherTemplate.gradle")).value(), "v2");
    sdkbuild_test::LogCapture log;
    EXPECT_FALSE(FileUtil::CopyFile(P("src/none"), P("dst"), ""));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "CopyFile"));
}

}  // namespace
