#pragma once
// Shared by the range transfer tests: an engine, a served folder, the target file in the data
// folder, served bytes that tell their offsets apart, and a transfer run to its end.
#include <random>

#include "engine/io/Digest.h"
#include "engine/web/RangeTransfer.h"
#include "support/EngineFixture.h"
#include "support/FileText.h"
#include "web/WebTestSupport.h"

namespace vtest {

// `size` bytes from a seeded generator: a shifted or repeated range never matches.
inline std::string Pattern(size_t size, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

class TransferTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = MakeTempDir("transfer-root");
        target = dataDir / "downloads" / "file.bin";
    }
    void TearDown() override {
        engine::WebRequest::DropIdleConnections();
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
        EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 0);
    }
    // Puts `bytes` on the server as file.bin, with a modification time of its own.
    void Serve(const std::string& bytes, const std::string& name = "file.bin") {
        WriteText(root / name, bytes);
        static int bump = 0;
        std::filesystem::last_write_time(root / name,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++bump));
    }
    engine::RangeTransferResult Run(engine::RangeTransfer& t, double seconds = 20) {
        EXPECT_TRUE(StepUntil(*engine_, [&] { return t.Step(); }, seconds)) << "the transfer did not end";
        return t.result();
    }
    engine::RangeTransferResult Fetch(const std::string& url, engine::RangeTransferOptions options = {}) {
        auto t = engine::RangeTransfer::Start(url, target, std::move(options));
        return Run(*t);
    }
    std::filesystem::path Record() const { return engine::PartialFile::RecordPath(target); }
    std::string OnDisk() const { return ReadText(target); }

    std::filesystem::path root, target;
};

}  // namespace vtest
