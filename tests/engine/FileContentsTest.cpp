// Whole-file reads: what the one reader says for each kind of path, and that it reads a file to
// its end whatever size the file system reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileContents.h"
#include "support/EngineFixture.h"

namespace {

using engine::FileReadStatus;

class FileContentsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = vtest::MakeTempDir("file-contents"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(FileContentsTest, ReadsEveryByteOfFilesOfAnySize) {
    std::string binary("a\0b\r\n\xff", 6);
    std::string large(3 * 4096 + 17, 'x');
    for (const std::string& bytes : {std::string(), binary, large}) {
        auto read = engine::ReadFileContents(Write("file", bytes));
        EXPECT_EQ(read.status, FileReadStatus::Read);
        EXPECT_EQ(read.bytes, bytes);
    }
}

// Files whose size the system does not know in advance (it reports 0) are read to their end.
TEST_F(FileContentsTest, ReadsFilesThatReportNoSize) {
    auto read = engine::ReadFileContents("/proc/self/status");
    ASSERT_EQ(read.status, FileReadStatus::Read);
    EXPECT_NE(read.bytes.find("Name:"), std::string::npos);
}

TEST_F(FileContentsTest, SaysWhyThereIsNothingToRead) {
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::filesystem::path path;
        FileReadStatus status;
    };
    for (const Case& c : {Case{dir / "absent", FileReadStatus::Missing}, Case{dir / "absent/below", FileReadStatus::Missing},
                          Case{dir / "folder", FileReadStatus::NotAFile}, Case{"", FileReadStatus::Missing}}) {
        auto read = engine::ReadFileContents(c.path);
        EXPECT_EQ(read.status, c.status) << c.path;
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.bytes.empty());
    }
}

}  // namespace
