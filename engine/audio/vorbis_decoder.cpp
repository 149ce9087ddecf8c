/*
 * Ties an stb_vorbis handle's life to one owning object, so no decoder is made when opening fails.
 */
#include "engine/audio/vorbis_decoder.hpp"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(const uint8_t* data, size_t size, int* error) {
    int err = VORBIS__no_error;
    stb_vorbis* vorbis = nullptr;
    // stb_vorbis takes the length as an int, so a size above INT_MAX is refused before the cast.
    if (data && size > 0 && size <= size_t(INT_MAX))
        vorbis = stb_vorbis_open_memory(data, int(size), &err, nullptr);
    else
        err = VORBIS_unexpected_eof;
    if (!vorbis) {
        if (error) *error = err;
        return nullptr;
    }
    return std::unique_ptr<VorbisDecoder>(new VorbisDecoder(vorbis));
}

VorbisDecoder::~VorbisDecoder() { stb_vorbis_close(_vorbis); }

}  // namespace engine
