/*
 * Parses a list of targets, searches for ways to reach them in a separate world, logs the verdicts
 * and quits. The first physics step that finds the hero pauses the tree and builds the world and
 * the search from the hero's position; that step and later ones advance the search in slices until
 * it reports that it is done. finish then logs and ends the program.
 */
#include "src/levels/reach_probe.hpp"

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/game_state.hpp"
#include "src/actors/player/player.hpp"
#include "src/levels/level_data.hpp"
#include "src/levels/reach_probe_world.hpp"
#include "src/lib/debug_args.hpp"

namespace {

// A whole number, or 0 when the text is not one (also when it is too large to hold).
long long whole_or_zero(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12a" gives 0 rather than 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::string ReachProbe::requested() {
    return DebugSwitches(engine::Os::user_args(), engine::Os::is_debug_build()).value_of(FLAG);
}

std::vector<ReachProbeSearch::Target> ReachProbe::targets_of(std::string_view spec) {
    std::vector<ReachProbeSearch::Target> out;
    size_t from = 0;
    // With <= the empty text after a last comma still counts: "5," gives columns 5 and 0, and an
    // empty spec gives one target at column 0.
    while (from <= spec.size()) {
        const size_t comma = std::min(spec.find(',', from), spec.size());
        const std::string_view one = spec.substr(from, comma - from);
        from = comma + 1;
        ReachProbeSearch::Target t;
        const size_t colon = one.find(':');
        // Worked in doubles: a column too large for 16 × COL in an int still aims somewhere sane.
        const double col = static_cast<double>(whole_or_zero(one.substr(0, colon)));
        // Column 5 aims at x = 16 × 5 + 8 = 88.
        t.x = static_cast<float>(TILE * col + TILE / 2);
        t.text = std::to_string(static_cast<long long>(col));
        // "5:" has nothing after the colon and stays a plain column target, with feet left at its
        // default.
        if (colon != std::string_view::npos && colon + 1 < one.size()) {
            const double row = static_cast<double>(whole_or_zero(one.substr(colon + 1)));
            // Row 9 puts the feet at 16 × 10 = 160, the bottom edge of that row.
            t.feet = static_cast<float>(TILE * (row + 1));
            t.text += ":" + std::to_string(static_cast<long long>(row));
        }
        out.push_back(std::move(t));
    }
    return out;
}

ReachProbe* ReachProbe::attach(engine::Node* parent, Player* player, std::shared_ptr<const LevelData> level,
                               std::string_view spec) {
    if (!parent || !level) return nullptr;
    return parent->add_child(std::make_unique<ReachProbe>(player, std::move(level), spec));
}

ReachProbe::ReachProbe(Player* player, std::shared_ptr<const LevelData> level, std::string_view spec)
    : _hero(player), _level(std::move(level)), _targets(targets_of(spec)) {
    set_name("ReachProbe");
}

// Defined here because the header only declares ReachProbeWorld, and unique_ptr needs the complete
// type to delete it.
ReachProbe::~ReachProbe() = default;

void ReachProbe::_enter_tree() {
    // The mission holds still while the probe searches: nothing in it moves, fights or dies.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void ReachProbe::_physics_process(double) {
    // After finish the world is gone, so the search must not be advanced again.
    if (_finished) return;
    if (!_search) {
        Player* hero = _hero.get();
        // Without a hero there is no starting point; the next step tries again, and the tree is
        // not paused yet.
        if (!hero) return;
        tree()->set_paused(true);
        const GameState* run = GameState::instance();
        // Without a GameState the probe searches as hero 0.
        _world = std::make_unique<ReachProbeWorld>(_level, run ? run->hero_index() : 0);
        _search = std::make_unique<ReachProbeSearch>(*_world, hero->global_position(), _targets);
    }
    if (_search->advance(FRAMES_PER_STEP)) finish();
}

void ReachProbe::finish() {
    _finished = true;
    const std::vector<ReachProbeSearch::Target>& targets = _search->targets();
    const std::vector<ReachProbeSearch::Verdict>& verdicts = _search->verdicts();
    for (size_t i = 0; i < targets.size(); ++i) {
        // Verdicts are matched to targets by index. A negative distance marks a target for which
        // no standing place was found; otherwise px become columns, so 40 px logs as 2.5.
        const ReachProbeSearch::Verdict& v = verdicts[i];
        if (v.reached)
            engine::Log::info(engine::strfmt("[probe] target=%s reached: %s", targets[i].text, v.chain));
        else if (v.distance < 0.0f)
            engine::Log::info(
                engine::strfmt("[probe] target=%s not reached: the hero never stood anywhere", targets[i].text));
        else
            engine::Log::info(
                engine::strfmt("[probe] target=%s not reached: it stood nearest at %d:%d, %.1f columns away",
                               targets[i].text, v.nearest.x, v.nearest.y, v.distance / TILE));
    }
    engine::Log::info(engine::strfmt("[probe] %d of %d target(s) reached in %d tries from %d places",
                                     _search->reached(), static_cast<int>(targets.size()), _search->tries(),
                                     _search->places()));
    // Only the world is dropped; the search stays, so search() still returns it after the probe
    // has finished.
    _world.reset();
    // The exit code is 0 whether or not the targets were reached, so a script has to read the log.
    if (engine::SceneTree* t = tree()) t->quit(0);
}
