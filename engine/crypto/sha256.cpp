/*
 * Wraps OpenSSL's SHA-256 so that bytes can be fed in pieces and one object can hash message after
 * message. The context is initialised on construction and again after each finish, so it is ready
 * for input between calls. The buffer and file helpers each run a local instance through that same
 * cycle.
 */
#include "engine/crypto/sha256.hpp"

#include <openssl/evp.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

struct Sha256::Context {
    EVP_MD_CTX* md = nullptr;
    Context() : md(EVP_MD_CTX_new()) { reset(); }
    ~Context() { EVP_MD_CTX_free(md); }
    void reset() {
        // The attribute is for builds with NDEBUG, where the assert below disappears.
        [[maybe_unused]] int ok = EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
        assert(ok == 1);
    }
};

Sha256::Sha256() : _ctx(std::make_unique<Context>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
    // An empty view may carry a null pointer, and skipping it leaves the digest unchanged.
    if (!bytes.empty()) EVP_DigestUpdate(_ctx->md, bytes.data(), bytes.size());
}

Sha256::Digest Sha256::finish() {
    Digest out{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(_ctx->md, out.data(), &len);
    assert(len == DIGEST_BYTES);
    // A finalised context takes no more data until it is initialised again.
    _ctx->reset();
    return out;
}

Sha256::Digest Sha256::digest(std::string_view bytes) {
    Sha256 h;
    h.update(bytes);
    return h.finish();
}

std::string Sha256::hex(std::string_view bytes) { return to_hex(digest(bytes)); }

Result<std::string> Sha256::hex_of_file(const std::string& path) {
    // Binary mode keeps Windows from translating line ends, which would change the digest.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Error(std::strerror(errno));
    Sha256 h;
    std::vector<char> chunk(FILE_CHUNK_BYTES);
    for (;;) {
        size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
        h.update(std::string_view(chunk.data(), n));
        // A short count means end of file or an error. A file of exactly 1 MiB takes a second
        // read, which returns 0.
        if (n < chunk.size()) break;
    }
    // Must be asked before fclose; it tells a failed read from a normal end, so a partial digest
    // is not returned.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Error("read failed");
    return to_hex(h.finish());
}

std::string Sha256::to_hex(const Digest& digest) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(DIGEST_BYTES * 2);
    for (uint8_t b : digest) {
        // High four bits first: 0xA7 gives 'a', then '7'.
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

bool Sha256::is_hex_digest(std::string_view text) {
    if (text.size() != DIGEST_BYTES * 2) return false;
    for (char c : text) {
        // Upper case passes here while to_hex writes lower case, so a plain text comparison of the
        // two needs one case.
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace engine
