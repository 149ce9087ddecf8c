#pragma once
// UTF-8 decoding for the text module: catalogues are checked with it and the shaper walks
// code points with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
public:
    // Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, <= U+10FFFF).
    static bool is_valid(std::string_view bytes);
    // The code points of `bytes` and, in `offsets` when given, the byte offset of each. An
    // ill-formed sequence decodes as U+FFFD and decoding carries on at the next byte.
    static std::u32string decode(std::string_view bytes, std::vector<uint32_t>* offsets = nullptr);
    static void append(std::string& out, char32_t cp);
};

}  // namespace engine
