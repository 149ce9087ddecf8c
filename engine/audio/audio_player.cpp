/*
 * Keeps the stream, level and pitch on the game side and turns them into a fresh PlayRequest at
 * each start. The mixer answers with a voice id, through which later stops, queries and changes
 * go. Every start and stream change passes through stop() first, so no earlier voice is left
 * without an owner.
 */
#include "engine/audio/audio_player.hpp"

#include <vector>

namespace engine {

AudioPlayer::AudioPlayer(Mixer& mixer, std::string name, BusId bus)
    : _mixer(mixer), _name(std::move(name)), _bus(bus) {}

AudioPlayer::~AudioPlayer() { stop(); }

void AudioPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    stop();
    _stream = std::move(stream);
}

PlayRequest AudioPlayer::request() const {
    PlayRequest r;
    r.stream = _stream;
    r.bus = _bus;
    r.gain_db = _volume_db;
    r.pitch = _pitch;
    return r;
}

void AudioPlayer::play(double from_seconds) {
    stop();
    if (!_stream) return;
    PlayRequest r = request();
    r.from_seconds = from_seconds;
    _voice = _mixer.play(r);
}

void AudioPlayer::play_together(std::span<AudioPlayer* const> players) {
    std::vector<PlayRequest> requests;
    std::vector<AudioPlayer*> starting;
    for (AudioPlayer* p : players) {
        // Players without a stream are silenced too, though they start nothing.
        p->stop();
        if (!p->_stream) continue;
        requests.push_back(p->request());
        starting.push_back(p);
    }
    if (starting.empty()) return;
    // One mixer for all: the players of one group share it.
    const std::vector<VoiceId> voices = starting.front()->_mixer.play_together(requests);
    // Voices are matched to players by index, so requests and starting must grow in step.
    for (size_t i = 0; i < starting.size(); ++i) starting[i]->_voice = voices[i];
}

void AudioPlayer::stop() {
    if (_voice) _mixer.stop(_voice);
    _voice = {};
}

bool AudioPlayer::is_playing() const { return _mixer.is_playing(_voice); }

double AudioPlayer::position_seconds() const { return is_playing() ? _mixer.position_seconds(_voice) : 0.0; }

void AudioPlayer::set_volume_db(float db) {
    // Stored even when nothing sounds, so the next request() carries it.
    _volume_db = db;
    _mixer.set_voice_gain_db(_voice, db);
}

void AudioPlayer::set_pitch(float pitch) {
    _pitch = pitch;
    _mixer.set_voice_pitch(_voice, pitch);
}

}  // namespace engine
