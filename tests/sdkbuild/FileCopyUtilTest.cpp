/*
 * Checks file and folder copying on real files in a temporary folder: what the exclude patterns
 * leave out, what is overwritten or kept, and how failures are reported. Tests build a source tree
 * with Put, run the copy, and compare the result through Tree for names and Get for contents. Two
 * ways of failing are pinned side by side: CopyDir and Copy return false and log, while the static
 * CopyDirectory throws.
 */
#include "sdk/Utils/FileCopyUtil.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "sdk/Integration/NativeConfig.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using ZavSDK::Scripts::Utils::FileCopyUtil;

// Makes the parent folders first, since ofstream does not create them. The stream is a temporary
// and closes at the end of its statement, so the text is in the file when Put returns.
void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A missing file reads as empty text, so comparing it with non-empty text fails as it should.
std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below `root`, as relative paths.
std::set<std::string> Tree(const fs::path& root) {
    // A set with forward slashes makes the result independent of the directory order and of the
    // platform's separator. Only regular files go in, so an empty folder does not show up here.
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
    return out;
}

class FileCopyUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = vtest::MakeTempDir("sdkbuild-copy");
        // Only the paths are set; neither folder is made, so a test can also check whether the
        // copy creates dst.
        src = dir / "src";
        dst = dir / "dst";
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed clean-up there instead of throwing a
        // filesystem error out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir, src, dst;
};

TEST(FileCopyUtilPatterns, AreTheFourPatternsJoinedWithBars) {
    EXPECT_EQ(FileCopyUtil::exclude,
              (std::vector<std::string>{"^.*.meta$", "^.*.mdown$", "^.*.pdf$", "^.*.DS_Store$"}));
    EXPECT_EQ(FileCopyUtil::regexExclude, "^.*.meta$|^.*.mdown$|^.*.pdf$|^.*.DS_Store$");
}

// The dot before the suffix stands for any one character, so a name needs at least one character
// in front of it: "xmeta" is excluded and "meta" is not. The "$" ties the suffix to the end, which
// lets "a.pdf.txt" through, and case counts, which lets "A.META" through.
TEST(FileCopyUtilPatterns, DotMatchesAnyCharacter) {
    struct Case {
        const char* name;
        bool excluded;
    } cases[] = {
        {"a.txt", false},      {"a.txt.meta", true},  {"notes.pdf", true},     {".DS_Store", true},
        {"xmeta", true},       {"meta", false},       {"readme.mdown", true},  {"xpdf", true},
        {"a.pdf.txt", false},  {"pdf", false},        {"A.META", false},       {"x_DS_Store", true},
        {"build.gradle", false}, {"AndroidManifest.xml", false}, {"meta.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileCopyUtil::IsExcluded(c.name), c.excluded) << c.name;
}

TEST_F(FileCopyUtilTest, CopyDirLeavesOutEditorAndDocumentFiles) {
    Put(src / "a.txt", "A");
    Put(src / "a.txt.meta", "meta");
    Put(src / "notes.pdf", "pdf");
    Put(src / ".DS_Store", "ds");
    Put(src / "xmeta", "x");
    Put(src / "sub" / "b.xml", "B");
    Put(src / "sub" / "b.xml.meta", "meta");
    Put(src / "sub" / "deeper" / "c.gradle", "C");

    FileCopyUtil job;
    job.srcDirectory = src.string();
    job.dstDirectory = dst.string();
    ASSERT_TRUE(job.CopyDir());
    // Three of the eight files are left. The patterns work on names at any depth, so
    // sub/b.xml.meta is dropped like the one at the top.
    EXPECT_EQ(Tree(dst), (std::set<std::string>{"a.txt", "sub/b.xml", "sub/deeper/c.gradle"}));
    EXPECT_EQ(Get(dst / "sub" / "deeper" / "c.gradle"), "C");
}

TEST_F(FileCopyUtilTest, CopyDirectoryOverwritesAndCanStayFlat) {
    Put(src / "a.txt", "new");
    Put(src / "sub" / "b.txt", "B");
    Put(dst / "a.txt", "old");
    Put(dst / "keep.txt", "kept");
    // The last argument switches subfolders off. The destination is merged and not replaced: a.txt
    // is overwritten, and keep.txt, which the source lacks, stays.
    FileCopyUtil::CopyDirectory(src.string(), dst.string(), false);
    EXPECT_EQ(Get(dst / "a.txt"), "new");
    EXPECT_EQ(Get(dst / "keep.txt"), "kept");
    EXPECT_FALSE(fs::exists(dst / "sub"));
}

TEST_F(FileCopyUtilTest, CopyDirOnAMissingSourceFailsAndLogsTheText) {
    sdkbuild_test::LogCapture log;
    FileCopyUtil job;
    job.srcDirectory = (dir / "missing").string();
    job.dstDirectory = dst.string();
    EXPECT_FALSE(job.CopyDir());
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "Source directory does not exist or could not be found: " + job.srcDirectory));
    // The source is checked before the destination is created, so a failed copy leaves no empty
    // folder.
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_THROW(FileCopyUtil::CopyDirectory(job.srcDirectory, dst.string(), true), std::runtime_error);
}

TEST_F(FileCopyUtilTest, CopyDirFailureObeysTheSdkLogSwitch) {
    using ZavSDK::Scripts::Integration::SDKConfig::NativeConfig;
    sdkbuild_test::LogCapture log;
    NativeConfig::LOG_ENABLE = false;
    FileCopyUtil job;
    job.srcDirectory = (dir / "missing").string();
    job.dstDirectory = dst.string();
    EXPECT_FALSE(job.CopyDir());
    // Set back by hand, as this fixture does not reset the SDK switches. The check above is an
    // EXPECT and not an ASSERT, so a failure there still reaches this line and the switch does not
    // stay off for later tests.
    NativeConfig::LOG_ENABLE = true;
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FileCopyUtilTest, ADestinationInsideTheSourceIsNotCopiedIntoItself) {
    Put(src / "a.txt", "A");
    Put(src / "sub" / "b.txt", "B");
    fs::path inside = src / "out";
    FileCopyUtil::CopyDirectory(src.string(), inside.string(), true);
    // The destination lies in the tree being copied. A walk that took it along would find src/out
    // and add entries such as out/a.txt below itself; the expected set has none.
    EXPECT_EQ(Tree(inside), (std::set<std::string>{"a.txt", "sub/b.txt"}));
}

TEST_F(FileCopyUtilTest, CopyKeepsOrChangesTheNameAndMakesTheFolder) {
    Put(src / "google-services.json", "{}");
    // Without a fourth argument the file keeps its name, and both missing levels, a and b, are
    // created on the way.
    FileCopyUtil keep((src / "google-services.json").string(), "", (dst / "a" / "b").string());
    ASSERT_TRUE(keep.Copy());
    EXPECT_EQ(Get(dst / "a" / "b" / "google-services.json"), "{}");

    // The target name is already taken by other content, so this checks the renaming and the
    // overwriting together.
    Put(dst / "renamed.json", "old");
    FileCopyUtil rename((src / "google-services.json").string(), "", dst.string(), "renamed.json");
    ASSERT_TRUE(rename.Copy());
    EXPECT_EQ(Get(dst / "renamed.json"), "{}");
}

TEST_F(FileCopyUtilTest, CopyOfAMissingFileFailsInTheEngineLog) {
    sdkbuild_test::LogCapture log;
    FileCopyUtil job((src / "none.txt").string(), "", dst.string());
    EXPECT_FALSE(job.Copy());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileCopyUtil Copy failed"));
    EXPECT_FALSE(fs::exists(dst / "none.txt"));
}

}  // namespace
