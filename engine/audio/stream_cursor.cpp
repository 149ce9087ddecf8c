#include "engine/audio/stream_cursor.hpp"

#include <algorithm>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

class PcmCursor final : public StreamCursor {
public:
    PcmCursor(std::shared_ptr<const AudioStream> stream, uint64_t start)
        : StreamCursor(std::move(stream), start), _pos(_start_frame) {}

    int read(float* out, int frames) override {
        const float* src = _stream->samples().data();
        const size_t channels = size_t(_stream->channels());
        return walk(_pos, frames, [&](uint64_t first, int n, int done) {
            std::memcpy(out + size_t(done) * channels, src + first * channels, size_t(n) * channels * sizeof(float));
        });
    }

    int skip(int frames) override { return advance(_pos, frames); }

private:
    uint64_t _pos;
};

class VorbisCursor final : public StreamCursor {
public:
    VorbisCursor(std::shared_ptr<const AudioStream> stream, uint64_t start, stb_vorbis* decoder)
        : StreamCursor(std::move(stream), start), _decoder(decoder) {}
    ~VorbisCursor() override { stb_vorbis_close(_decoder); }

    bool seek(uint64_t frame) {
        const int ok = frame == 0 ? stb_vorbis_seek_start(_decoder) : stb_vorbis_seek(_decoder, unsigned(frame));
        _pos = frame;
        _seek_pending = false;
        return ok != 0;
    }

    int skip(int frames) override {
        const int done = advance(_pos, frames);
        _seek_pending = _seek_pending || done > 0;
        return done;
    }

    int read(float* out, int frames) override {
        const int channels = _stream->channels();
        if (_seek_pending && !(_looping && _pos >= _loop_end) && !seek(_pos)) return 0;
        int done = 0;
        bool wrapped_empty = false;  // a loop that yields nothing after wrapping ends the voice
        while (done < frames) {
            if (_looping && _pos >= _loop_end) {
                if (wrapped_empty || !seek(_loop_begin)) break;
                wrapped_empty = true;
            }
            const uint64_t room = _looping ? _loop_end - _pos : uint64_t(frames);
            const int want = int(std::min<uint64_t>(uint64_t(frames - done), room));
            float* dst = out + size_t(done) * size_t(channels);
            const int got = stb_vorbis_get_samples_float_interleaved(_decoder, channels, dst, want * channels);
            if (got <= 0) {
                // The file ended before its stated length: a looping voice wraps from here.
                if (!_looping || wrapped_empty) break;
                _pos = _loop_end;
                continue;
            }
            _pos += uint64_t(got);
            done += got;
            wrapped_empty = false;
        }
        return done;
    }

private:
    stb_vorbis* _decoder;
    uint64_t _pos = 0;
    bool _seek_pending = false;  // skip() moved _pos; the decoder is still where it was
};

}  // namespace

StreamCursor::StreamCursor(std::shared_ptr<const AudioStream> stream, uint64_t start_frame)
    : _stream(std::move(stream)) {
    _looping = _stream->loop_mode() == LoopMode::FORWARD;
    _loop_begin = _stream->loop_begin();
    _loop_end = _stream->loop_end();
    _start_frame = std::min(start_frame, _stream->frame_count());
}

std::unique_ptr<StreamCursor> StreamCursor::open(std::shared_ptr<const AudioStream> stream, uint64_t start_frame) {
    if (!stream) return nullptr;
    if (stream->encoding() == AudioStream::Encoding::PCM)
        return std::make_unique<PcmCursor>(std::move(stream), start_frame);
    const auto& bytes = stream->encoded();
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!decoder) return nullptr;
    auto cursor = std::make_unique<VorbisCursor>(std::move(stream), start_frame, decoder);
    if (cursor->start_frame() > 0 && !cursor->seek(cursor->start_frame())) return nullptr;
    return cursor;
}

}  // namespace engine
