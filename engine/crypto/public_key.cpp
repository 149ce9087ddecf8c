/*
 * Loads an Ed25519 public key from PEM text through OpenSSL and checks detached signatures against
 * it. Reading from a path ends in the same parser as reading from memory, so the size, format and
 * key type rules hold for both. Checking raw data hashes it first and then follows the path for a
 * ready digest. Refusals travel back as Error values, with OpenSSL's own reason where it queued
 * one.
 */
#include "engine/crypto/public_key.hpp"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "engine/io/files.hpp"

namespace engine {

namespace {

// OpenSSL's reason for the last failure on this thread; the queue is emptied so a later
// call does not report a stale error.
std::string openssl_reason(const char* fallback) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    // Zero means the queue was empty, so the caller's own wording is used.
    if (code == 0) return fallback;
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : fallback;
}

// Never asks for a pass phrase (OpenSSL's default would read one from the terminal).
int no_pass_phrase(char*, int, int, void*) { return 0; }

}  // namespace

// Sole owner of the OpenSSL key. A copy would free it twice, so it is held and moved only through
// the unique_ptr.
struct PublicKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

// These members are defined here because unique_ptr needs the complete Key to destroy it. A
// moved-from PublicKey holds null and must not be asked to verify.
PublicKey::PublicKey(std::unique_ptr<Key> key) : _key(std::move(key)) {}
PublicKey::PublicKey(PublicKey&&) noexcept = default;
PublicKey& PublicKey::operator=(PublicKey&&) noexcept = default;
PublicKey::~PublicKey() = default;

Result<PublicKey> PublicKey::from_pem(std::string_view pem) {
    // The cap also keeps the size within int for the cast below.
    if (pem.size() > MAX_PEM_BYTES)
        return Error::fmt("key text larger than %llu bytes", (unsigned long long)MAX_PEM_BYTES);
    if (pem.find("-----BEGIN PUBLIC KEY-----") == std::string_view::npos) return Error("no public key in PEM form");
    // The BIO reads pem in place without copying, so it must be freed before the caller's text
    // goes away.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return Error(openssl_reason("out of memory"));
    EVP_PKEY* pkey = PEM_read_bio_PUBKEY(bio, nullptr, no_pass_phrase, nullptr);
    BIO_free(bio);
    if (!pkey) return Error("bad public key: " + openssl_reason("unreadable PEM"));
    // Ownership passes to Key before the type check, so the refusal below frees the key too.
    auto key = std::make_unique<Key>();
    key->pkey = pkey;
    int type = EVP_PKEY_get_base_id(pkey);
    if (type != EVP_PKEY_ED25519) {
        const char* name = EVP_PKEY_get0_type_name(pkey);
        return Error::fmt("key type %s is not Ed25519", name ? name : "unknown");
    }
    return PublicKey(std::move(key));
}

Result<PublicKey> PublicKey::from_pem_file(const std::string& path) {
    auto pem = Files::read_all(path, MAX_PEM_BYTES);
    if (!pem) return Error::fmt("cannot read '%s' (%s)", path, pem.error());
    return from_pem(*pem);
}

Result<void> PublicKey::verify(std::string_view data, std::string_view signature) const {
    return verify_digest(Sha256::digest(data), signature);
}

Result<void> PublicKey::verify_digest(const Sha256::Digest& digest, std::string_view signature) const {
    if (signature.size() != SIGNATURE_BYTES)
        return Error::fmt("signature of %zu bytes, not %zu", signature.size(), SIGNATURE_BYTES);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return Error(openssl_reason("out of memory"));
    // Ed25519 hashes internally: the message it signs is the 32-byte digest itself.
    int result = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, _key->pkey);
    // Ed25519 has no streaming form, so the whole message goes through this one-shot call.
    if (result == 1)
        result = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                  digest.data(), digest.size());
    EVP_MD_CTX_free(ctx);
    if (result == 1) return {};
    // Called even for a plain mismatch, because it also empties the error queue.
    std::string reason = openssl_reason("");
    return Error(result == 0 || reason.empty() ? std::string("signature does not match") : reason);
}

}  // namespace engine
