/*
 * Creates Ed25519 key pairs, signs messages and checks signatures, with keys passed as PEM text.
 * Signing and verifying parse their key on each call, and nothing is kept between calls.
 * ReadPrivate throws on an unusable key, while ReadPublic returns null, which lets Verify and
 * IsPublicKey answer false. OpenSSL objects sit in unique pointers, so a throw part-way still
 * frees them.
 */
#include "engine/io/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace engine {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// The BIO reads the string's own memory without copying it, so the text must outlive the BIO.
Bio MemoryBio(const std::string& text) { return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))); }

std::string BioText(BIO* b) {
    char* data = nullptr;
    // The pointer refers to memory the BIO owns, so the bytes are copied out before the caller
    // frees it.
    long n = BIO_get_mem_data(b, &data);
    return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

Pkey ReadPrivate(const std::string& pem) {
    Bio b = MemoryBio(pem);
    Pkey k(b ? PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr) : nullptr);
    // The PEM reader accepts other key types too: an RSA key parses and is turned away here by its
    // type.
    if (!k || EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519) throw SignatureError("not an Ed25519 private key");
    return k;
}

Pkey ReadPublic(const std::string& pem) {
    Bio b = MemoryBio(pem);
    Pkey k(b ? PEM_read_bio_PUBKEY(b.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!k || EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519) return nullptr;
    return k;
}

std::string WritePublic(EVP_PKEY* k) {
    Bio b(BIO_new(BIO_s_mem()));
    if (!b || PEM_write_bio_PUBKEY(b.get(), k) != 1) throw SignatureError("cannot write the public key");
    return BioText(b.get());
}

}  // namespace

Ed25519KeyPair Ed25519::Generate() {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    // Must start as null, so that EVP_PKEY_keygen allocates the key; k then takes ownership.
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        throw SignatureError("cannot generate an Ed25519 key");
    Pkey k(raw);
    Ed25519KeyPair pair;
    Bio b(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the PEM is unencrypted and ReadPrivate can read it
    // back without one.
    if (!b || PEM_write_bio_PrivateKey(b.get(), k.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw SignatureError("cannot write the private key");
    pair.privatePem = BioText(b.get());
    pair.publicPem = WritePublic(k.get());
    return pair;
}

std::string Ed25519::Sign(const std::string& privatePem, std::string_view message) {
    Pkey k = ReadPrivate(privatePem);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    size_t len = 0;
    auto msg = reinterpret_cast<const unsigned char*>(message.data());
    // The digest argument stays null because Ed25519 hashes internally. This first EVP_DigestSign
    // has no output buffer and only reports the signature length, 64; the second call signs the
    // whole message in one go.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &len, msg, message.size()) != 1)
        throw SignatureError("cannot sign");
    std::string sig(len, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, msg, message.size()) != 1)
        throw SignatureError("cannot sign");
    sig.resize(len);
    return sig;
}

bool Ed25519::Verify(const std::string& publicPem, std::string_view message, std::string_view signature) {
    Pkey k = ReadPublic(publicPem);
    // An Ed25519 signature is exactly 64 bytes, so one of 63 or 65 is rejected before verification
    // is set up.
    if (!k || signature.size() != 64) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors; comparing with 1 keeps an error from converting to true.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::string Ed25519::PublicFromPrivate(const std::string& privatePem) {
    Pkey k = ReadPrivate(privatePem);
    return WritePublic(k.get());
}

bool Ed25519::IsPublicKey(const std::string& publicPem) { return static_cast<bool>(ReadPublic(publicPem)); }

}  // namespace engine
