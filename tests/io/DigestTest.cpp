/*
 * Holds the SHA-256 and MD5 helpers to fixed digests, then uses the one-shot SHA-256 as the
 * reference for the stream form. The stream is fed in pieces, reused after a result, moved with
 * input pending and run on eight threads at once.
 */
#include "engine/io/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kEmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string kAbcSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(DigestTest, KnownValues) {
    EXPECT_EQ(engine::Sha256Hex(""), kEmptySha);
    EXPECT_EQ(engine::Sha256Hex("abc"), kAbcSha);
    // The length is given because a raw digest may contain zero bytes; the temporary digest lives
    // until the whole expression ends.
    EXPECT_EQ(engine::ToHex(std::string(reinterpret_cast<const char*>(engine::Sha256("abc").data()), 32)), kAbcSha);
    EXPECT_EQ(engine::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DigestTest, StreamFedInPiecesMatchesOneShot) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += std::to_string(i * 7919);
    engine::Sha256Stream stream;
    // 1021 is 15 * 64 + 61, so successive pieces end at shifting offsets within SHA-256's 64-byte
    // blocks; substr shortens the last piece.
    for (size_t at = 0; at < body.size(); at += 1021) stream.Update(std::string_view(body).substr(at, 1021));
    EXPECT_EQ(stream.FinalHex(), engine::Sha256Hex(body));
}

TEST(DigestTest, StreamStartsOverAfterEachResult) {
    engine::Sha256Stream stream;
    EXPECT_EQ(stream.FinalHex(), kEmptySha);
    stream.Update("ab");
    stream.Update("c");
    EXPECT_EQ(stream.FinalHex(), kAbcSha);
    EXPECT_EQ(stream.FinalHex(), kEmptySha);
    stream.Update("abc");
    // Moved between Update and FinalHex, so the pending input has to travel with the stream.
    engine::Sha256Stream moved = std::move(stream);
    EXPECT_EQ(moved.FinalHex(), kAbcSha);
}

TEST(DigestTest, ThreadsHashingAtOnceAgree) {
    // The algorithm is looked up once for the process, whichever thread asks first.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of a vector already at full size, so no lock is needed.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            engine::Sha256Stream stream;
            for (int k = 0; k < 200; ++k) {
                stream.Update("abc");
                results[i] = stream.FinalHex();
            }
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, kAbcSha);
}

}  // namespace
