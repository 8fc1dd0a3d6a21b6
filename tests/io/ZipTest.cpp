// Extraction writes every entry byte for byte, whatever the entry size and the copy block size,
// and a file that cannot be written whole fails the extraction, also when the failure comes
// only with the last buffered bytes.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <zip.h>

#include "engine/core/Log.h"
#include "engine/io/Zip.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ZipExtract : public ::testing::Test {
protected:
    void SetUp() override { dir = vtest::MakeTempDir("zip-test"); }
    void TearDown() override { fs::remove_all(dir); }

    // An archive of the given entries (name -> content), read back into memory.
    std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries,
                        engine::ZipEncryption encryption = engine::ZipEncryption::None,
                        const std::string& password = "") {
        std::vector<std::pair<std::string, fs::path>> files;
        int i = 0;
        for (auto& [name, content] : entries) {
            fs::path src = dir / "src" / std::to_string(i++);
            fs::create_directories(src.parent_path());
            std::ofstream(src, std::ios::binary) << content;
            files.emplace_back(name, src);
        }
        engine::WriteZipFile(dir / "a.zip", files, password, encryption);
        return ReadFile(dir / "a.zip");
    }

    fs::path dir;
};

TEST_F(ZipExtract, EveryEntrySizeComesOutExactlyWithEveryBlockSize) {
    // Sizes around the 1024-byte copy block and the 64 KB write buffer, and one far larger.
    const std::vector<size_t> sizes = {0, 1, 1023, 1024, 1025, 65535, 65536, 65537, 300000};
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < sizes.size(); ++i)
        entries.emplace_back("d/e" + std::to_string(i) + ".bin", Bytes(sizes[i], static_cast<uint32_t>(i)));
    std::string zip = Archive(entries);
    for (size_t block : {size_t(1024), size_t(7), size_t(200000)}) {
        SCOPED_TRACE("block " + std::to_string(block));
        fs::path out = dir / ("out" + std::to_string(block));
        fs::create_directories(out);
        auto stats = engine::ExtractZipFromMemory(zip, out, "", {}, block);
        EXPECT_EQ(stats.filesWritten, static_cast<int>(sizes.size()));
        for (auto& [name, content] : entries) EXPECT_EQ(ReadFile(out / name), content) << name;
    }
}

TEST_F(ZipExtract, EncryptedEntriesNeedTheirPassword) {
    std::string content = Bytes(150000, 3);
    std::string zip = Archive({{"s.lua", content}}, engine::ZipEncryption::Aes256, "pw_1");
    fs::create_directories(dir / "ok");
    engine::ExtractZipFromMemory(zip, dir / "ok", "pw_1", {}, 1024);
    EXPECT_EQ(ReadFile(dir / "ok/s.lua"), content);
    fs::create_directories(dir / "bad");
    EXPECT_THROW(engine::ExtractZipFromMemory(zip, dir / "bad", "wrong", {}, 1024), engine::ZipError);
}

TEST_F(ZipExtract, ManyFilesOnSeveralThreadsComeOutWholeAndHooksHearThemInOrder) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 48; ++i)
        entries.emplace_back("lua/m" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".lua",
                             Bytes(1000 + 997 * static_cast<size_t>(i), static_cast<uint32_t>(100 + i)));
    std::string zip = Archive(entries, engine::ZipEncryption::Aes256, "pw_2");

    fs::create_directories(dir / "threads");
    auto stats = engine::ExtractZipFromMemory(zip, dir / "threads", "pw_2", {}, 1024);
    EXPECT_EQ(stats.filesWritten, 48);
    for (auto& [name, content] : entries) EXPECT_EQ(ReadFile(dir / "threads" / name), content) << name;

    // A wrong password fails whichever thread meets it first, and the call reports it.
    fs::create_directories(dir / "wrong");
    EXPECT_THROW(engine::ExtractZipFromMemory(zip, dir / "wrong", "nope", {}, 1024), engine::ZipError);

    // With an onPost hook every file is reported on this thread, in archive order.
    std::vector<std::string> heard;
    engine::ZipExtractHooks hooks;
    auto caller = std::this_thread::get_id();
    hooks.onPost = [&](const engine::ZipEntryInfo& e) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        heard.push_back(e.name);
    };
    fs::create_directories(dir / "hooked");
    engine::ExtractZipFromMemory(zip, dir / "hooked", "pw_2", hooks, 1024);
    ASSERT_EQ(heard.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(heard[i], entries[i].first);
}

// An archive with any names at all (the writer of the game's tool refuses unsafe ones).
std::string RawArchive(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (auto& [name, content] : entries) {
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    EXPECT_EQ(zip_close(z), 0);
    return ReadFile(file);
}

// Found by fuzzing (serial extraction as the oracle of the threaded one): names that are one
// file in two spellings raced on two threads, and the earlier entry could win.
TEST_F(ZipExtract, ThreadedExtractionAlwaysEqualsSerialExtraction) {
    const std::vector<std::vector<std::string>> spellings = {{"a/b", "a//b"}, {"a/b", "a/./b"}, {"x//y/z", "x/y//z"}};
    for (const auto& names : spellings) {
        SCOPED_TRACE(names[0] + " then " + names[1]);
        // The first spelling is large, so that on several threads it would finish last.
        std::vector<std::pair<std::string, std::string>> entries = {{names[0], Bytes(6 << 20, 1)}};
        for (int i = 0; i < 12; ++i) entries.emplace_back("f" + std::to_string(i), Bytes(100, static_cast<uint32_t>(i)));
        entries.emplace_back(names[1], "the later entry");
        std::string zip = RawArchive(dir / "twice.zip", entries);
        for (bool serial : {true, false}) {
            fs::path out = dir / (serial ? "serial" : "threaded");
            fs::remove_all(out);
            fs::create_directories(out);
            engine::ZipExtractHooks hooks;
            if (serial) hooks.onPost = [](const engine::ZipEntryInfo&) {};
            engine::ExtractZipFromMemory(zip, out, "", hooks, 1024);
            std::string got = ReadFile(out / fs::path(names[0]).lexically_normal());
            EXPECT_TRUE(got == "the later entry") << (serial ? "serial" : "threaded") << ": " << got.size() << " bytes";
        }
    }
}

// A name leading outside the folder is skipped as before, now with a warning that names it.
TEST_F(ZipExtract, AnEntryLeadingOutsideIsSkippedWithAWarningNamingTheEntryAndTheArchive) {
    std::vector<std::string> warnings;
    int hook = engine::Log::AddMainThreadHook([&](const std::string& line, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(line);
    });
    std::string zip = RawArchive(dir / "slip.zip", {{"../evil.lua", "x"}, {"/abs.lua", "y"}, {"", "z"}, {"ok.lua", "ok"}});
    fs::create_directories(dir / "out");
    engine::ZipExtractHooks hooks;
    hooks.archiveName = "assets/Lua.zip";
    auto stats = engine::ExtractZipFromMemory(zip, dir / "out", "", hooks, 1024);
    engine::Log::RemoveHook(hook);
    EXPECT_EQ(stats.filesWritten, 1);
    EXPECT_EQ(stats.outside, 2);
    EXPECT_EQ(ReadFile(dir / "out/ok.lua"), "ok");
    EXPECT_FALSE(fs::exists(dir / "evil.lua"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "zip: entry \"../evil.lua\" of assets/Lua.zip would land outside its folder; skipped");
    EXPECT_NE(warnings[1].find("\"/abs.lua\" of assets/Lua.zip"), std::string::npos);
}

// The process's file size limit stands in for a full disk; the signal it raises is ignored so
// that write() reports EFBIG instead of ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit r = saved_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    sighandler_t old_;
};

// Found by fuzzing: an entry whose directory record names a method the library cannot read
// (here strong encryption, or compression method 255) failed only when opened, and the library
// leaked part of the entry's reader there. It is refused up front, naming the entry, with
// nothing written.
TEST_F(ZipExtract, AnEntryWithAMethodThatCannotBeReadIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        size_t offset;  // of the field in the central directory record
        uint16_t value;
        const char* message;
    };
    for (Case c : {Case{"strong encryption flag", 8, 0x0041, "is encrypted with method"},
                   Case{"unknown compression", 10, 0x00ff, "is compressed with method 255"}}) {
        SCOPED_TRACE(c.what);
        std::string zip = Archive({{"first.txt", "one"}, {"second.txt", "two"}});
        // The second entry's local header and its record in the central directory agree, as
        // the consistency check wants (the field sits two bytes earlier in the local header).
        size_t local = zip.find("PK\x03\x04");
        local = zip.find("PK\x03\x04", local + 4);
        size_t record = zip.find("PK\x01\x02");
        record = zip.find("PK\x01\x02", record + 4);
        ASSERT_NE(local, std::string::npos);
        ASSERT_NE(record, std::string::npos);
        for (size_t at : {local + c.offset - 2, record + c.offset}) {
            zip[at] = static_cast<char>(c.value & 0xff);
            zip[at + 1] = static_cast<char>(c.value >> 8);
        }
        fs::path out = dir / c.what;
        fs::create_directories(out);
        try {
            engine::ExtractZipFromMemory(zip, out, "", {}, 1024);
            ADD_FAILURE() << "extracted";
        } catch (const engine::ZipError& e) {
            EXPECT_NE(std::string(e.what()).find("entry second.txt " + std::string(c.message)), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(ZipExtract, AFileThatCannotBeWrittenWholeFailsTheExtraction) {
    // 200 KB fails while the write buffer fills; 100 KB against an 80 KB limit fails only when
    // the last buffered bytes are written at the end of the entry.
    struct Case {
        size_t entry;
        rlim_t limit;
    };
    for (Case c : {Case{200000, 100000}, Case{100000, 80000}}) {
        SCOPED_TRACE(std::to_string(c.entry) + " against " + std::to_string(c.limit));
        std::string zip = Archive({{"big.bin", Bytes(c.entry, 9)}});
        fs::path out = dir / ("out" + std::to_string(c.entry));
        fs::create_directories(out);
        FileSizeLimit limit(c.limit);
        EXPECT_THROW(engine::ExtractZipFromMemory(zip, out, "", {}, 1024), engine::ZipError);
    }
    // The same among many files, so that the extraction runs on several threads.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i) many.emplace_back("s" + std::to_string(i) + ".txt", Bytes(2000, static_cast<uint32_t>(i)));
    many.emplace_back("big.bin", Bytes(200000, 9));
    std::string zip = Archive(many);
    fs::create_directories(dir / "many");
    FileSizeLimit limit(100000);
    EXPECT_THROW(engine::ExtractZipFromMemory(zip, dir / "many", "", {}, 1024), engine::ZipError);
}

}  // namespace
