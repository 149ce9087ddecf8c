/*
 * Sends each cue or effect to its real output first and then to the matching listener, if one is
 * set.
 */
#include "src/weapons/fight_outlets.hpp"

#include <string>
#include <utility>

#include "services/audio_director.hpp"
#include "src/fx/kit/one_shot_fx.hpp"

namespace {
// A function-local static is built at first use, so it is ready whatever order other statics start
// in.
FightOutlets::CueListener& cue_listener() {
    static FightOutlets::CueListener listener;
    return listener;
}
FightOutlets::OneShotListener& one_shot_listener() {
    static FightOutlets::OneShotListener listener;
    return listener;
}
}  // namespace

void FightOutlets::play(std::string_view cue, float volume_db, float pitch) {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play(cue, volume_db, pitch);
    // The cue holds a view of the caller's text, so a listener that keeps it must copy it.
    if (cue_listener()) cue_listener()({cue, volume_db, pitch, 0.0f});
}

void FightOutlets::play_varied(std::string_view cue, float cents_spread, float volume_db) {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_varied(cue, cents_spread, volume_db);
    if (cue_listener()) cue_listener()({cue, volume_db, 1.0f, cents_spread});
}

void FightOutlets::one_shot(engine::Node* parent, std::string_view strip, int frames, float fps, engine::Vector2 at) {
    OneShotFX::spawn(parent, std::string(strip), frames, fps, at);
    if (one_shot_listener()) one_shot_listener()(parent, strip, frames, fps, at);
}

void FightOutlets::listen(CueListener cues, OneShotListener one_shots) {
    // Both are replaced together, so changing one means passing the other again.
    cue_listener() = std::move(cues);
    one_shot_listener() = std::move(one_shots);
}
