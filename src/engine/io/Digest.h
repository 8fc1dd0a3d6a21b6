#pragma once
// Message digests over OpenSSL's libcrypto, and the hex and base64 text forms they travel in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Sha256Digest = std::array<uint8_t, 32>;

// Sets up the crypto library on the calling thread. It sets itself up on first use otherwise,
// and the thread that does so keeps state for the rest of the process: the player calls this
// on its main thread, so that a worker hashing first does not hold it (and leak it at exit).
void StartCrypto();

Sha256Digest Sha256(std::string_view bytes);
// Lower-case hexadecimal SHA-256 of the bytes (64 digits).
std::string Sha256Hex(std::string_view bytes);
// Lower-case hexadecimal SHA-256 of a file's content; nullopt if it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file);
// SHA-256 fed piece by piece, for bodies hashed while they arrive.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(Sha256Stream&&) noexcept;
    Sha256Stream& operator=(Sha256Stream&&) noexcept;
    void Update(std::string_view bytes);
    // Lower-case hex of everything fed so far; the stream starts over afterwards.
    std::string FinalHex();

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

// Lower-case hexadecimal MD5 of the bytes (32 digits). Only for names, never for trust.
std::string Md5Hex(std::string_view bytes);

std::string ToHex(std::string_view bytes);
// Decodes hexadecimal text (either case); nullopt for odd length or a non-hex digit.
std::optional<std::string> FromHex(std::string_view hex);

std::string Base64Encode(std::string_view bytes);
// Decodes standard base64 (with padding, whitespace ignored); nullopt for malformed text.
std::optional<std::string> Base64Decode(std::string_view text);

// Compares two digests without an early exit.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace engine
