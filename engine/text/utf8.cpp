/*
 * Checking and decoding share one strict routine that reads a single sequence and reports its
 * length, with 0 for ill-formed bytes. The check stops at the first 0, while decoding puts a
 * replacement character there and goes on. Appending works the other way, from a code point to
 * bytes.
 */
#include "engine/text/utf8.hpp"

namespace engine {

namespace {

// Decodes one sequence at `i`; returns its length, or 0 when it is ill-formed.
size_t decode_one(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        // `min` is the smallest code point that needs this length. It exposes overlong forms: C0
        // 80 would decode to 0, below 0x80.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return 0;
    // A sequence cut off by the end of the input is refused before its missing bytes are read.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool Utf8::is_valid(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        size_t n = decode_one(bytes, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::u32string Utf8::decode(std::string_view bytes, std::vector<uint32_t>* offsets) {
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(bytes.size());
    if (offsets) {
        offsets->clear();
        offsets->reserve(bytes.size());
    }
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        size_t n = decode_one(bytes, i, cp);
        if (n == 0) {
            cp = 0xFFFD;
            // Stepping one byte means a broken sequence can give several replacements: E2 82 at
            // the end of the input gives two.
            n = 1;
        }
        out.push_back(cp);
        if (offsets) offsets->push_back(static_cast<uint32_t>(i));
        i += n;
    }
    return out;
}

// The first byte carries the length and the top bits, the others six bits each: 0x20AC becomes E2
// 82 AC.
void Utf8::append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
