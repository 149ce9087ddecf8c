#pragma once
// Sha256: SHA-256 of a buffer, of a file read in 1 MiB pieces (a 512 MiB package is never
// held in memory), or fed piece by piece. Hex digests are lower case.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"

namespace engine {

class Sha256 {
public:
    static constexpr size_t DIGEST_BYTES = 32;
    static constexpr size_t FILE_CHUNK_BYTES = 1024 * 1024;
    using Digest = std::array<uint8_t, DIGEST_BYTES>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void update(std::string_view bytes);
    // The digest of everything fed since construction or the last finish(); starts over.
    Digest finish();

    static Digest digest(std::string_view bytes);
    static std::string hex(std::string_view bytes);
    // The file's digest in hex; an error when it cannot be opened or read.
    static Result<std::string> hex_of_file(const std::string& path);

    static std::string to_hex(const Digest& digest);
    // True for 64 hexadecimal digits of either case (the form manifests give digests in).
    static bool is_hex_digest(std::string_view text);

private:
    struct Context;
    std::unique_ptr<Context> _ctx;
};

}  // namespace engine
