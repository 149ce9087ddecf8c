#pragma once
// AudioPlayer: one sound at a time on one mixer bus, with a level and a pitch that belong to
// the player and carry over from sound to sound (load a stream, play it, stop it, play it
// again). It holds at most one mixer voice; starting again cuts the voice that sounds.
// Game thread only; the Mixer must outlive the player.
#include <memory>
#include <span>
#include <string>

#include "engine/audio/mixer.hpp"

namespace engine {

class AudioPlayer {
public:
    AudioPlayer(Mixer& mixer, std::string name, BusId bus);
    ~AudioPlayer();  // stops the voice
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& name() const { return _name; }
    BusId bus() const { return _bus; }

    // A new stream stops what the player was sounding.
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& stream() const { return _stream; }

    // Starts the stream `from_seconds` in, at the player's level and pitch; a sounding voice
    // is cut. Without a stream nothing plays.
    void play(double from_seconds = 0.0);
    // Starts every player's stream on the same sample (stems that must stay in step).
    static void play_together(std::span<AudioPlayer* const> players);
    void stop();
    // From play() until stop() or until the mixer's poll() has delivered the natural end.
    bool is_playing() const;
    // Whether `voice` is the voice this player last started (natural-end notices).
    bool owns(VoiceId voice) const { return voice && voice == _voice; }
    double position_seconds() const;

    void set_volume_db(float db);  // applies to the sounding voice at once
    float volume_db() const { return _volume_db; }
    void set_pitch(float pitch);  // a factor: 2.0 an octave up
    float pitch() const { return _pitch; }

private:
    PlayRequest request() const;

    Mixer& _mixer;
    std::string _name;
    BusId _bus;
    std::shared_ptr<AudioStream> _stream;
    VoiceId _voice;
    float _volume_db = 0.0f;
    float _pitch = 1.0f;
};

}  // namespace engine
