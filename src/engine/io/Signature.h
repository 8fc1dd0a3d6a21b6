#pragma once
// Ed25519 signatures over OpenSSL's libcrypto. Keys travel as PEM text (PKCS#8 for the private
// key, SubjectPublicKeyInfo for the public key), signatures as raw 64-byte strings.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class SignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Ed25519KeyPair {
    std::string privatePem;
    std::string publicPem;
};

struct Ed25519 {
    static Ed25519KeyPair Generate();
    // Signs with a PEM private key; throws SignatureError for a key that is not Ed25519.
    static std::string Sign(const std::string& privatePem, std::string_view message);
    // True only for a valid signature by the PEM public key; a malformed key or signature is false.
    static bool Verify(const std::string& publicPem, std::string_view message, std::string_view signature);
    // The public key belonging to a PEM private key.
    static std::string PublicFromPrivate(const std::string& privatePem);
    // True if the text is a readable Ed25519 public key.
    static bool IsPublicKey(const std::string& publicPem);
};

}  // namespace engine
