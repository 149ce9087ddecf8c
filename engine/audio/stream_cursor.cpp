#include "engine/audio/stream_cursor.hpp"

#include <algorithm>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/vorbis_decoder.hpp"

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
    VorbisCursor(std::shared_ptr<const AudioStream> stream, uint64_t start, std::unique_ptr<VorbisDecoder> decoder)
        : StreamCursor(std::move(stream), start), _owned(std::move(decoder)), _decoder(_owned->get()) {}

    // Decodes from the start up to the packet holding `frame`, as a cursor that starts later than
    // frame 0 does: a stream is only sought once it has been decoded from its start, since the
    // decoder's seek trusts pages a damaged file can forge.
    bool decode_to(uint64_t frame) {
        if (!stb_vorbis_seek_start(_decoder)) return false;
        uint64_t packet_start = 0;
        while (next_packet()) {
            if (frame < packet_start + uint64_t(_frame_len)) {
                _pos = frame;
                _frame_at = int(frame - packet_start);
                return true;
            }
            packet_start += uint64_t(_frame_len);
        }
        return false;
    }

    bool seek(uint64_t frame) {
        _pos = frame;
        _seek_pending = false;
        _frame_at = _frame_len = 0;
        if (frame == 0) return stb_vorbis_seek_start(_decoder) != 0;
        // The packet holding the frame comes next; it starts at the decoder's sample offset.
        if (!stb_vorbis_seek_frame(_decoder, unsigned(frame))) return false;
        const int packet_start = stb_vorbis_get_sample_offset(_decoder);
        if (packet_start < 0 || uint64_t(packet_start) > frame || !next_packet()) return false;
        _frame_at = int(frame - uint64_t(packet_start));
        return _frame_at < _frame_len;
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
            if (_frame_at == _frame_len && !next_packet()) {
                // The file ended before its stated length: a looping voice wraps from here.
                if (!_looping || wrapped_empty) break;
                _pos = _loop_end;
                continue;
            }
            const uint64_t room = _looping ? _loop_end - _pos : uint64_t(frames);
            const int n = int(std::min<uint64_t>(std::min(frames - done, _frame_len - _frame_at), room));
            float* dst = out + size_t(done) * size_t(channels);
            const float* left = _packet[0] + _frame_at;
            if (channels == 1) {
                std::memcpy(dst, left, size_t(n) * sizeof(float));
            } else {
                const float* right = _packet[1] + _frame_at;
                for (int i = 0; i < n; ++i) {
                    dst[2 * i] = left[i];
                    dst[2 * i + 1] = right[i];
                }
            }
            _frame_at += n;
            _pos += uint64_t(n);
            done += n;
            wrapped_empty = false;
        }
        return done;
    }

private:
    // Decodes the next packet; its frames are then read straight from the decoder's own
    // channel buffers, interleaved here.
    bool next_packet() {
        int channels = 0;
        const int n = stb_vorbis_get_frame_float(_decoder, &channels, &_packet);
        _frame_at = 0;
        _frame_len = std::max(n, 0);
        return n > 0;
    }

    std::unique_ptr<VorbisDecoder> _owned;
    stb_vorbis* _decoder;
    uint64_t _pos = 0;
    bool _seek_pending = false;  // skip() moved _pos; the decoder is still where it was
    float** _packet = nullptr;   // per channel, the last decoded packet's frames
    int _frame_at = 0;           // the next of them to read
    int _frame_len = 0;          // how many it holds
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
    std::unique_ptr<VorbisDecoder> decoder = VorbisDecoder::open(bytes.data(), bytes.size(), &error);
    if (!decoder) return nullptr;
    auto cursor = std::make_unique<VorbisCursor>(std::move(stream), start_frame, std::move(decoder));
    if (cursor->start_frame() > 0 && !cursor->decode_to(cursor->start_frame())) return nullptr;
    return cursor;
}

}  // namespace engine
