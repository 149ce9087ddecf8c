/*
 * Drives the running game from scene to scene with injected key presses. Each frame compares the
 * tree's scene path with the last one seen: a change restarts the timers, counts a mission and, on
 * an onward run, picks the next target node. After that a single step presses a key, waits or ends
 * the run. On the map the cursor is first walked to the target by a search over the map's own
 * movement rule. Both outcomes end in one closing routine, which logs the summary, writes unsaved
 * progress and quits with the exit code.
 */
#include "src/campaign_autoplay.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/input/keys.hpp"
#include "engine/core/os.hpp"
#include "engine/io/paths.hpp"
#include "services/game_state.hpp"
#include "services/save_service.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/meta/economy.hpp"
#include "src/lib/debug_args.hpp"
#include "src/ui/map/campaign_map.hpp"
#include "src/ui/map/map_geometry.hpp"

using engine::Log;
using engine::strfmt;

namespace {

// A scene path under this folder counts as a mission; any other path counts as a screen to be
// passed with presses.
constexpr std::string_view LEVELS = "src/levels/";

// The keys that move the map's cursor, each in its direction.
struct Press {
    engine::Scancode key;
    engine::Vector2 direction;
};
// The order settles ties: of two equally short routes found by first_press_toward, the one that
// begins with the earlier entry is taken.
constexpr Press PRESSES[] = {{engine::Scancode::RIGHT, {1.0f, 0.0f}},
                             {engine::Scancode::DOWN, {0.0f, 1.0f}},
                             {engine::Scancode::LEFT, {-1.0f, 0.0f}},
                             {engine::Scancode::UP, {0.0f, -1.0f}}};

// When no presses reach the node by the map's rule, the four directions are tried in turn.
constexpr engine::Scancode WALK[] = {engine::Scancode::LEFT, engine::Scancode::UP, engine::Scancode::DOWN,
                                     engine::Scancode::RIGHT};

}  // namespace

bool CampaignAutoplay::requested() { return DebugArgs::enabled() && DebugArgs::has_flag(SWITCH); }

CampaignAutoplay* CampaignAutoplay::attach(engine::SceneTree& tree) {
    // The name looked up here must stay the one the constructor passes to Node, or a second call
    // would add a second run.
    if (auto* existing = dynamic_cast<CampaignAutoplay*>(tree.root()->find_child("CampaignAutoplay", false)))
        return existing;
    return tree.root()->add_child(std::make_unique<CampaignAutoplay>());
}

CampaignAutoplay::CampaignAutoplay() : engine::Node("CampaignAutoplay") {
    set_process_mode(engine::ProcessMode::ALWAYS);
    // An id that fails is_safe_id, the empty one included, leaves _node at REPLAY_NODE.
    const std::string node = DebugSwitches(engine::Os::user_args(), engine::Os::is_debug_build()).value_of(NODE_ARG);
    if (engine::Paths::is_safe_id(node)) _node = node;
    _onward = DebugSwitches(engine::Os::user_args(), engine::Os::is_debug_build()).has_flag(ONWARD);
}

std::string CampaignAutoplay::next_on_road() {
    std::string at = REPLAY_NODE;
    // The bound ends the walk after one step more than there are nodes, which is enough for a road
    // that passes each node once.
    for (size_t steps = 0; steps <= CampaignData::node_ids().size(); ++steps) {
        if (CampaignData::save_state(at) != "cleared") return at;
        const CampaignData::Ids links = CampaignData::children_of(at);
        if (links.empty()) return "";
        std::string next;
        // There is no break, so the last cleared link wins: with links a, b, c of which a and b
        // are cleared, the walk goes on from b. The open links below are chosen the other way
        // round, first one wins.
        for (const std::string& id : links)
            if (CampaignData::save_state(id) == "cleared") next = id;
        if (next.empty())
            for (const std::string& id : links)
                if (next.empty() && CampaignData::is_reachable(id)) next = id;
        // With no link cleared or reachable, the first link still serves as the target, because an
        // empty answer would make on_scene end the run as won.
        if (next.empty()) return links.front();
        at = next;
    }
    return "";
}

void CampaignAutoplay::_process(double delta) {
    if (_done || !tree()) return;
    const std::string& path = tree()->current_scene_path();
    // Only a changed path counts as a new scene. The same path loaded again keeps its timers and
    // is not counted as another mission.
    if (path != _path) on_scene(path);
    _in_scene += delta;
    _since_press += delta;
    act(delta);
}

void CampaignAutoplay::on_scene(const std::string& path) {
    _path = path;
    _in_scene = 0.0;
    // Starting from zero gives a new scene PRESS_EVERY seconds before its first press.
    _since_press = 0.0;
    if (path.empty()) return;
    _scenes.push_back(path);
    if (path.starts_with(LEVELS)) ++_missions;
    Log::info(strfmt("[campaign] reached %s", path));
    // The target is worked out anew on each screen outside a mission, so it moves on once the save
    // shows the node as cleared. This also replaces a node given with NODE_ARG.
    if (!_onward || path.starts_with(LEVELS)) return;
    const std::string next = next_on_road();
    if (next.empty()) {
        Log::info(strfmt("[campaign] the campaign is won after %d missions", _missions));
        return finish(true, "");
    }
    if (next != _node) Log::info(strfmt("[campaign] next on the road: %s", next));
    _node = next;
}

void CampaignAutoplay::act(double delta) {
    engine::Node* scene = tree()->current_scene();
    if (_path.starts_with(LEVELS)) {
        // The plain run has proved the whole loop once a second mission is entered; it only has to
        // stay there for SECOND_VISIT_HOLD seconds.
        if (!_onward && _missions >= 2) {
            if (_in_scene >= SECOND_VISIT_HOLD) finish(true, "");
            return;
        }
        auto* runner = dynamic_cast<MissionRunner*>(scene);
        if (_in_scene > MISSION_LIMIT) return finish(false, strfmt("the mission not won after %.0f s", _in_scene));
        // The bot plays; once the mission is won, the presses take the tally on.
        if (runner && runner->is_won() && _since_press >= PRESS_EVERY) press(int(engine::Scancode::RETURN));
        return;
    }
    if (_in_scene > SCREEN_LIMIT) return finish(false, strfmt("no way on after %.0f s", _in_scene));
    if (_since_press < PRESS_EVERY) return;
    // RETURN on the map is held back until the cursor stands on the target, since it would
    // otherwise act on whichever node is under the cursor.
    if (auto* map = dynamic_cast<CampaignMap*>(scene); map && map->cursor_node() != _node)
        return walk_cursor(map->cursor_node());
    press(int(engine::Scancode::RETURN));
}

// The first of the fewest presses that take the cursor to the node, by the map's own rule for
// where a press moves it (a walk toward the node's place can swing between two nodes for
// good); when no presses get there, the four directions in turn.
void CampaignAutoplay::walk_cursor(const std::string& at) {
    // Counts the calls in a row that find the cursor unmoved, and picks the fallback key from that
    // count: 0 gives LEFT, 1 UP, 2 DOWN, 3 RIGHT and 4 LEFT again. A cursor that moved starts over
    // at LEFT.
    _stalled = at == _cursor_seen ? _stalled + 1 : 0;
    _cursor_seen = at;
    // Only the first key of the route is pressed. The route is searched again from wherever the
    // cursor then stands, so a press with an unexpected result does no lasting harm.
    if (auto key = first_press_toward(at, _node)) return press(int(*key));
    press(int(WALK[size_t(_stalled) % std::size(WALK)]));
}

std::optional<engine::Scancode> CampaignAutoplay::first_press_toward(const std::string& from, const std::string& to) {
    const std::vector<std::string> ids = CampaignData::selectable_ids();
    // Maps each node reached to the first key of its route and doubles as the visited set. The
    // start needs an entry so that the search does not come back to it; its RETURN is the answer
    // when both ends are the same node.
    std::map<std::string, engine::Scancode> first{{from, engine::Scancode::RETURN}};
    std::deque<std::string> open{from};
    while (!open.empty()) {
        const std::string at = open.front();
        open.pop_front();
        if (at == to) return first.at(at);
        for (const Press& p : PRESSES) {
            const std::string next = MapGeometry::next_in_direction(ids, at, p.direction);
            if (next.empty() || first.count(next)) continue;
            // Nodes one press from the start record that press, and later ones inherit it: if
            // RIGHT leads to b and DOWN leads from b to c, then c is stored with RIGHT.
            first[next] = at == from ? p.key : first.at(at);
            open.push_back(next);
        }
    }
    return std::nullopt;
}

void CampaignAutoplay::press(int scancode) {
    _since_press = 0.0;
    engine::InputInjector inject(*tree());
    // Down and up are sent in the same call, so no key stays held until the next press.
    inject.key(engine::Scancode(scancode), true);
    inject.key(engine::Scancode(scancode), false);
}

std::vector<std::string> CampaignAutoplay::summary() const {
    std::string scenes;
    for (const std::string& s : _scenes) scenes += (scenes.empty() ? "" : " > ") + s;
    std::vector<std::string> lines{"[campaign] scenes: " + scenes};
    // Without a save service the summary is the scenes line alone.
    if (const SaveService* save = SaveService::instance()) {
        const GameState* state = GameState::instance();
        lines.push_back(strfmt(
            "[campaign] save: %s %s, picked %s, %lld darics, %lld pages, %lld freed, %lld robes, hero %s, front %s",
            REPLAY_NODE, CampaignData::save_state(REPLAY_NODE), _node, static_cast<long long>(save->daric_balance()),
            static_cast<long long>(save->pages()), static_cast<long long>(save->freed_count()),
            static_cast<long long>(save->cosmetic_count()), save->hero_selected(),
            state ? state->current_hero() : std::string("?")));
        // The onward run's own end: where the road stopped and what its last clear opened.
        if (_onward)
            lines.push_back(strfmt("[campaign] road's end: %s %s, %lld perk slots, act-3 tier G10 %s, A10 %s", _node,
                                   CampaignData::save_state(_node), static_cast<long long>(save->perk_slots()),
                                   Economy::tier_gate_open("G10") ? "open" : "shut",
                                   Economy::tier_gate_open("A10") ? "open" : "shut"));
    }
    return lines;
}

void CampaignAutoplay::finish(bool ok, const std::string& why) {
    // Set first, because _process does nothing more once it is true.
    _done = true;
    _failed = !ok;
    for (const std::string& line : summary()) Log::info(line);
    if (ok)
        Log::info("[campaign] done");
    else
        Log::error(strfmt("[campaign] stuck in %s: %s", _path.empty() ? std::string("no scene") : _path, why));
    // Saving is otherwise delayed, so progress still waiting to be written has to go to disk
    // before the quit.
    if (SaveService* save = SaveService::instance(); save && save->is_dirty())
        save->save_game(SaveService::WriteWhen::NOW);
    tree()->quit(ok ? 0 : 1);
}
