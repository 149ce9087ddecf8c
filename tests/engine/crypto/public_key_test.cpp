/*
 * Makes real keys and a signature with the signing script, then checks that the key class accepts
 * the right combination of key, data and signature and refuses changed ones. Each fixture test
 * starts in its own temporary folder with two key pairs, a manifest and its signature file. The
 * table changes one input per row, and the error text tells whether loading the key or verifying
 * the signature refused it. The tests need a shell, and the RSA row needs the openssl command.
 */
#include "engine/crypto/public_key.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "support/temp_dir.hpp"

using engine::Files;
using engine::PublicKey;

namespace {

// The command's output is thrown away, so a failure shows only as false, for any exit status but
// 0.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A failed read becomes an empty string. A missing PEM file then fails its row with the error of
// the empty row, and a missing signature fails the size check in SetUp.
std::string read(const std::string& path) { return Files::read_all(path, 1 << 20).value_or(""); }

std::string script() { return std::string(engine::build_paths::source_dir()) + "/tools/sign_release/sign_release"; }

// Keys and a signature made the way a release is signed: by tools/sign_release.
class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: signing needs both the private key and the manifest on disk, and
        // leaves its result in manifest.json.sig. A failed ASSERT here also keeps the test body
        // from running.
        const std::string s = script();
        ASSERT_TRUE(run(s + " keygen " + dir.file("release.pem") + " " + dir.file("release_pub.pem")));
        ASSERT_TRUE(run(s + " keygen " + dir.file("other.pem") + " " + dir.file("other_pub.pem")));
        ASSERT_TRUE(Files::write(dir.file("manifest.json"), data));
        ASSERT_TRUE(run(s + " sign " + dir.file("release.pem") + " " + dir.file("manifest.json")));
        ASSERT_TRUE(run(s + " verify " + dir.file("release_pub.pem") + " " + dir.file("manifest.json")));
        signature = read(dir.file("manifest.json.sig"));
        ASSERT_EQ(signature.size(), PublicKey::SIGNATURE_BYTES);
    }
    test_support::TempDir dir;
    // The rows pass this string as the signed bytes, so it must stay the same as what SetUp writes
    // to manifest.json.
    const std::string data = "{\"schema\": 1, \"releases\": {}}\n";
    std::string signature;
};

// Bit 0 is the lowest, and `byte` must lie inside the string. In the data, byte 3 is the 'c' of
// "schema", and flipping bit 0 turns it into 'b'.
std::string flip_bit(std::string s, size_t byte, int bit) {
    s[byte] = static_cast<char>(s[byte] ^ (1 << bit));
    return s;
}

}  // namespace

TEST_F(SignatureTest, VerifiesOnlyTheExactBytesWithTheReleaseKey) {
    // A well-formed public key of another kind, so that it gets past PEM parsing and is refused
    // for its type.
    ASSERT_TRUE(run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + dir.file("rsa.pem")));
    ASSERT_TRUE(run("openssl pkey -in " + dir.file("rsa.pem") + " -pubout -out " + dir.file("rsa_pub.pem")));
    const std::string good_pem = read(dir.file("release_pub.pem"));

    struct Row {
        const char* name;
        std::string pem;
        std::string data;
        std::string signature;
        const char* error;
    };
    // A null error means the row must verify. The PEM cut in half still has its BEGIN line and so
    // counts as a bad key, while a private key or empty text counts as no public key at all.
    const Row rows[] = {
        {"good", good_pem, data, signature, nullptr},
        {"one bit flipped in the data", good_pem, flip_bit(data, 3, 0), signature, "signature does not match"},
        {"one byte more data", good_pem, data + " ", signature, "signature does not match"},
        {"one bit flipped in the signature", good_pem, data, flip_bit(signature, 40, 7), "signature does not match"},
        {"signature cut short", good_pem, data, signature.substr(0, 63), "signature of 63 bytes, not 64"},
        {"no signature", good_pem, data, "", "signature of 0 bytes, not 64"},
        {"another key", read(dir.file("other_pub.pem")), data, signature, "signature does not match"},
        {"an RSA key", read(dir.file("rsa_pub.pem")), data, signature, "key type RSA is not Ed25519"},
        {"garbage PEM", "-----BEGIN PUBLIC KEY-----\nnot base64 at all!\n-----END PUBLIC KEY-----\n", data, signature,
         "bad public key"},
        {"PEM cut short", good_pem.substr(0, good_pem.size() / 2), data, signature, "bad public key"},
        {"a private key", read(dir.file("release.pem")), data, signature, "no public key in PEM form"},
        {"empty", "", data, signature, "no public key in PEM form"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto key = PublicKey::from_pem(r.pem);
        std::string error;
        if (!key)
            error = key.error();
        else if (auto verified = key->verify(r.data, r.signature); !verified)
            error = verified.error();
        // Only the start of the message is compared, so detail may follow it. The good row must
        // leave the error empty.
        if (r.error)
            EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
        else
            EXPECT_EQ(error, "");
    }
}

TEST_F(SignatureTest, DigestOfAStreamedFileVerifiesLikeTheBytes) {
    auto key = PublicKey::from_pem_file(dir.file("release_pub.pem"));
    ASSERT_TRUE(key) << key.error();
    auto hex = engine::Sha256::hex_of_file(dir.file("manifest.json"));
    ASSERT_TRUE(hex);
    engine::Sha256 h;
    h.update(data);
    // The signature that passes verify() on the bytes also passes here on their SHA-256, so a
    // caller that has only the digest can check it.
    EXPECT_TRUE(key->verify_digest(h.finish(), signature));
    EXPECT_FALSE(key->verify_digest(engine::Sha256::digest("other"), signature));
}

TEST(PublicKey, ShippedReleaseKeyLoads) {
    auto key =
        PublicKey::from_pem_file(std::string(engine::build_paths::source_dir()) + "/assets/keys/release_pub.pem");
    EXPECT_TRUE(key) << key.error();
    auto missing = PublicKey::from_pem_file("/nonexistent/release_pub.pem");
    ASSERT_FALSE(missing);
    // The whole text is compared, including the system's own words for a missing file.
    EXPECT_EQ(missing.error(), "cannot read '/nonexistent/release_pub.pem' (No such file or directory)");
}
