#pragma once
// PublicKey: the release key the game trusts, loaded from PEM ("-----BEGIN PUBLIC KEY-----",
// SubjectPublicKeyInfo), and verification of detached signatures made with its private half.
//
// The release format (tools/sign_release makes it): an Ed25519 signature, 64 raw bytes, over
// the 32-byte SHA-256 digest of the exact bytes of the signed file. Only Ed25519 keys load;
// every refusal carries a short reason and nothing here throws or aborts on bad input.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"
#include "engine/crypto/sha256.hpp"

namespace engine {

class PublicKey {
public:
    static constexpr size_t SIGNATURE_BYTES = 64;
    static constexpr uint64_t MAX_PEM_BYTES = 16 * 1024;

    // A public key only: private keys, certificates and other key types are refused.
    static Result<PublicKey> from_pem(std::string_view pem);
    static Result<PublicKey> from_pem_file(const std::string& path);

    // Succeeds when `signature` was made by this key over SHA-256(data).
    Result<void> verify(std::string_view data, std::string_view signature) const;
    // The same over a digest already computed (of a file read in pieces).
    Result<void> verify_digest(const Sha256::Digest& digest, std::string_view signature) const;

    PublicKey(PublicKey&&) noexcept;
    PublicKey& operator=(PublicKey&&) noexcept;
    ~PublicKey();

private:
    struct Key;
    explicit PublicKey(std::unique_ptr<Key> key);
    std::unique_ptr<Key> _key;
};

}  // namespace engine
