/*
 * Sends each sound cue to the audio director, if there is one, and each sparkle to Juice, then
 * calls the matching listener if one is set.
 */
#include "src/actors/player/player_outlets.hpp"

#include "services/audio_director.hpp"
#include "src/fx/kit/juice.hpp"

namespace {
// Built on first use, so it is ready even for a call made during static initialization.
PlayerOutlets::CueListener& cue_listener() {
    static PlayerOutlets::CueListener fn;
    return fn;
}
PlayerOutlets::SparkleListener& sparkle_listener() {
    static PlayerOutlets::SparkleListener fn;
    return fn;
}
}  // namespace

void PlayerOutlets::play_varied(std::string_view cue, float cents_spread, float volume_db) {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_varied(cue, cents_spread, volume_db);
    if (cue_listener()) cue_listener()(cue, cents_spread, volume_db);
}

void PlayerOutlets::gold_sparkle(engine::Node* parent, engine::Vector2 at) {
    Juice::gold_sparkle(parent, at);
    if (sparkle_listener()) sparkle_listener()(parent, at);
}

// Replaces both listeners together: an empty function for one drops it.
void PlayerOutlets::listen(CueListener cues, SparkleListener sparkles) {
    cue_listener() = std::move(cues);
    sparkle_listener() = std::move(sparkles);
}
