/*
 * Computes SHA-256 and MD5 digests through OpenSSL and converts bytes to and from hex and Base64.
 * Every digest goes through Hasher, which takes its input whole or in pieces and returns raw
 * bytes; the hex variants pass those on to ToHex. A failing digest call throws, while malformed
 * text given to a decoder yields nullopt.
 */
#include "engine/io/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

void StartCrypto() {
    if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) != 1) throw std::runtime_error("crypto: set-up failed");
}

namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The digest algorithms, fetched from the default provider once for the process. Passing
// EVP_sha256() to every init makes OpenSSL 3 look the algorithm up again each time (a locked
// search of the provider's tables), and a download hashes every body it receives.
struct MdFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
// The caller owns the result. A throw from here leaves the caller's static uninitialised, so the
// next use tries the fetch again.
EVP_MD* FetchedOnce(const char* name) {
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md) throw std::runtime_error(std::string("digest: no ") + name + " in the crypto library");
    return md;
}
const EVP_MD* Sha256Md() {
    static const std::unique_ptr<EVP_MD, MdFree> md(FetchedOnce("SHA256"));
    return md.get();
}
const EVP_MD* Md5Md() {
    static const std::unique_ptr<EVP_MD, MdFree> md(FetchedOnce("MD5"));
    return md.get();
}

// Borrows `md`, which must outlive it. Call Update any number of times, then Final once; more
// input needs a Restart first.
class Hasher {
public:
    explicit Hasher(const EVP_MD* md) : md_(md), ctx_(EVP_MD_CTX_new()) {
        if (!ctx_) throw std::runtime_error("digest: init failed");
        Restart();
    }
    void Update(const void* data, size_t n) {
        // Empty input is skipped, since an empty view may carry a null pointer.
        if (n && EVP_DigestUpdate(ctx_.get(), data, n) != 1) throw std::runtime_error("digest: update failed");
    }
    std::string Final() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        // The _ex form keeps the context usable for Restart. `len` becomes 32 for SHA-256 and 16
        // for MD5.
        if (EVP_DigestFinal_ex(ctx_.get(), out, &len) != 1) throw std::runtime_error("digest: final failed");
        return std::string(reinterpret_cast<char*>(out), len);
    }
    // Ready for new input, keeping the context and the fetched algorithm.
    void Restart() {
        if (EVP_DigestInit_ex(ctx_.get(), md_, nullptr) != 1) throw std::runtime_error("digest: init failed");
    }

private:
    const EVP_MD* md_;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx_;
};

}  // namespace

struct Sha256Stream::Ctx {
    Hasher hasher{Sha256Md()};
};
Sha256Stream::Sha256Stream() : ctx_(std::make_unique<Ctx>()) {}
Sha256Stream::~Sha256Stream() = default;
// A moved-from stream has no Ctx left: assign to it before using it again.
Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;
void Sha256Stream::Update(std::string_view bytes) { ctx_->hasher.Update(bytes.data(), bytes.size()); }
std::string Sha256Stream::FinalHex() {
    std::string hex = ToHex(ctx_->hasher.Final());
    // Lets the same stream go straight on to the next message.
    ctx_->hasher.Restart();
    return hex;
}

Sha256Digest Sha256(std::string_view bytes) {
    Hasher h(Sha256Md());
    h.Update(bytes.data(), bytes.size());
    std::string d = h.Final();
    Sha256Digest out{};
    // Copies 32 raw bytes, so Sha256Digest must have room for them.
    std::copy(d.begin(), d.end(), out.begin());
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    Hasher h(Sha256Md());
    h.Update(bytes.data(), bytes.size());
    return ToHex(h.Final());
}

std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Hasher h(Sha256Md());
    std::vector<char> block(64 * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last read usually comes up short and ends the loop, but gcount still tells how much
        // arrived. A file of 150000 bytes is hashed as 65536, 65536 and 18928; an empty one as no
        // input.
        h.Update(block.data(), static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets only eof and fail; bad means a real read error, and the digest would
    // cover just part of the file.
    if (in.bad()) return std::nullopt;
    return ToHex(h.Final());
}

std::string Md5Hex(std::string_view bytes) {
    Hasher h(Md5Md());
    h.Update(bytes.data(), bytes.size());
    return ToHex(h.Final());
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would index before the digits. Byte 0xAF gives 'a' (10),
    // then 'f' (15).
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
    // An even length also keeps hex[i + 1] below in range. Empty input gives an empty result, not
    // nullopt.
    if (hex.size() % 2) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4f" gives 4 * 16 + 15 = 79.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 3 bytes need 4, 4 bytes need 8.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Whitespace is dropped first, so text wrapped over lines decodes too. What remains must come in
// full groups of four, which refuses text with its padding left off.
std::optional<std::string> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean.push_back(c);
    if (clean.size() % 4) return std::nullopt;
    for (char c : clean)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return std::nullopt;
    std::string out(clean.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes; drop them.
    size_t pad = 0;
    if (!clean.empty() && clean.back() == '=') pad = (clean.size() >= 2 && clean[clean.size() - 2] == '=') ? 2 : 1;
    // "TWE=" decodes to n = 3 with one pad, leaving the 2 bytes "Ma"; "TQ==" leaves 1.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The comparison reads a.size() bytes from both, so the sizes must match first. Its time does
    // not depend on where the contents differ.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
