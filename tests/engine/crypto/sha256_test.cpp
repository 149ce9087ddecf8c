/*
 * Checks the hash against published answers, then checks that hashing in pieces and hashing from a
 * file give the same digest as hashing one buffer. The last test fixes which strings count as a
 * digest in hex.
 */
#include "engine/crypto/sha256.hpp"

#include <gtest/gtest.h>

#include "engine/io/files.hpp"
#include "support/temp_dir.hpp"

using engine::Sha256;

TEST(Sha256, KnownAnswers) {
    struct Row {
        const char* name;
        std::string input;
        const char* hex;
    };
    const Row rows[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Sha256::hex(r.input), r.hex);
        Sha256 pieces;  // the same bytes fed in uneven pieces
        // The pieces are 1, 4, 13, 40, 121 bytes long and so on, so their edges fall at uneven
        // places within the 64-byte blocks. substr cuts the last piece to what is left.
        for (size_t at = 0, step = 1; at < r.input.size(); at += step, step = step * 3 + 1)
            pieces.update(std::string_view(r.input).substr(at, step));
        EXPECT_EQ(Sha256::to_hex(pieces.finish()), r.hex);
        EXPECT_EQ(Sha256::to_hex(pieces.finish()), Sha256::hex("")) << "finish starts over";
    }
}

TEST(Sha256, FileDigestEqualsBufferDigest) {
    test_support::TempDir dir;
    constexpr size_t CHUNK = Sha256::FILE_CHUNK_BYTES;
    // The sizes sit on both sides of the read buffer's edge, with two and a half chunks to cover
    // several reads and a part-filled last one.
    for (size_t size : {size_t{0}, size_t{1}, CHUNK - 1, CHUNK, CHUNK + 1, CHUNK * 5 / 2}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // Without the i / 7 term the pattern would repeat every 256 bytes, and chunks read twice
        // or in the wrong order could go unnoticed.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
        const std::string path = dir.file("blob");
        ASSERT_TRUE(engine::Files::write(path, bytes));
        auto hex = Sha256::hex_of_file(path);
        ASSERT_TRUE(hex) << hex.error();
        EXPECT_EQ(*hex, Sha256::hex(bytes));
    }
    EXPECT_FALSE(Sha256::hex_of_file(dir.file("missing")));
    EXPECT_FALSE(Sha256::hex_of_file(dir.path())) << "a folder has no digest";
}

TEST(Sha256, HexDigestForm) {
    EXPECT_TRUE(Sha256::is_hex_digest(std::string(64, 'a')));
    EXPECT_TRUE(Sha256::is_hex_digest("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
    EXPECT_FALSE(Sha256::is_hex_digest(std::string(63, 'a')));
    EXPECT_FALSE(Sha256::is_hex_digest(std::string(65, 'a')));
    // The length is right here, so only the letter outside a to f can refuse it.
    EXPECT_FALSE(Sha256::is_hex_digest(std::string(63, 'a') + "g"));
}
