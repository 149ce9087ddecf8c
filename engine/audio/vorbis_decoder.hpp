#pragma once
// An Ogg Vorbis decoder over bytes in memory, closed when it goes: the one way the game opens
// the Vorbis decoder, for the probe of a new stream and for each voice that plays one.
#include <cstddef>
#include <cstdint>
#include <memory>

struct stb_vorbis;

namespace engine {

class VorbisDecoder {
public:
    // Null when the bytes are no Vorbis stream; `error` receives the decoder's error number then.
    // The bytes must outlive the decoder.
    static std::unique_ptr<VorbisDecoder> open(const uint8_t* data, size_t size, int* error);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    stb_vorbis* get() const { return _vorbis; }

private:
    explicit VorbisDecoder(stb_vorbis* vorbis) : _vorbis(vorbis) {}
    stb_vorbis* _vorbis;
};

}  // namespace engine
