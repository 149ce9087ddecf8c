#pragma once
// A whole mission played headless and without drawing, as the game plays it: the game's real
// scenes registered, every service as app/main.cpp starts them (sound on a silent device), a scratch per-user folder, the debug
// switches given (the play bot by default), and fixed 60 Hz steps. For tests and benchmarks that
// need the real mission rather than a part of it; the state hash fingerprints where it ended.
// Files may be laid in the per-user folder before the mission opens (a level there shadows the
// packaged one of its id).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/tree_audio.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/input/input.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/game_state.hpp"
#include "services/services.hpp"
#include "src/actors/allies/zhiyan.hpp"
#include "src/game_scenes.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/levels/score_keeper.hpp"
#include "support/temp_dir.hpp"

namespace test_support {

class MissionPlay {
public:
    static constexpr double STEP = 1.0 / 60.0;

    // Each user file: a path under the per-user folder and its bytes.
    using UserFiles = std::vector<std::pair<std::string, std::string>>;

    explicit MissionPlay(const std::string& level = "mission1", std::vector<std::string> args = {"--autoplay"},
                         const UserFiles& user_files = {})
        : _old_data(engine::Paths::data_dir()), _old_user(engine::Paths::user_dir()),
          _old_args(engine::Os::user_args()) {
        for (const auto& [relative, bytes] : user_files) {
            const std::filesystem::path path = std::filesystem::path(_user.path()) / relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        engine::Paths::set_data_dir(engine::build_paths::source_dir());
        engine::Paths::set_user_dir(_user.path());
        engine::Os::set_user_args(std::move(args));
        engine::Os::set_debug_build_override(true);
        engine::PlatformInput::set_touchscreen_probe([] { return false; });
        engine::Random::restart_sequence();
        Zhiyan::clear_cooldown();  // the lion's wait lasts a program's life: this is a fresh program
        // The program's clock moves with the steps, as in a --fixed-fps run (unless the test set one).
        if (!engine::Clock::installed()) {
            _paced.emplace();
            engine::Clock::install(&*_paced);
        }
        engine::SceneRegistry::clear();
        GameScenes::register_all();
        _tree.emplace();
        _services.emplace(&*_tree);
        // As --headless runs it: a silent device, so sounds (the muster's chant) end after their length.
        _tree->ext<engine::TreeAudio>().mixer().open_device(engine::AudioDeviceKind::DUMMY);
        _tree->change_scene("src/levels/" + level);
        _tree->step(0.0);
    }
    ~MissionPlay() {
        _tree->set_current_scene(nullptr);
        _services.reset();
        _tree.reset();
        engine::SceneRegistry::clear();
        engine::PlatformInput::set_touchscreen_probe({});
        LevelLoader::set_current(nullptr);
        Zhiyan::clear_cooldown();
        engine::Os::set_debug_build_override(std::nullopt);
        engine::Os::set_user_args(_old_args);
        engine::Paths::set_data_dir(_old_data);
        engine::Paths::set_user_dir(_old_user);
        if (_paced) engine::Clock::install(nullptr);
    }
    MissionPlay(const MissionPlay&) = delete;
    MissionPlay& operator=(const MissionPlay&) = delete;

    engine::SceneTree& tree() { return *_tree; }
    MissionRunner* runner() { return dynamic_cast<MissionRunner*>(_tree->current_scene()); }

    // One fixed step of the tree and of its mixer, as a frame of the game loop.
    void step() {
        _tree->step(STEP);
        if (_paced) _paced->advance_sec(STEP);
        _tree->ext<engine::TreeAudio>().mixer().poll(STEP);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    // Steps until `done` answers true or `count` steps have passed; whether it came.
    template <typename Done>
    bool steps_until(int count, Done done) {
        for (int i = 0; i < count; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // Where the mission stands: score, column, deaths, win and tally, and the hero's and every
    // enemy's position to the pixel, as a SHA-256 of their text (the text itself in `text`).
    std::string state_hash(std::string* text = nullptr) {
        std::string s;
        if (MissionRunner* r = runner()) {
            s += "score " + r->labels().score_text() + "\ncolumn " + r->labels().column_text() + "\nleft " +
                std::to_string(r->members_left()) + "\nwon " + std::to_string(r->is_won()) + "\n";
            if (r->is_won()) s += "tally " + engine::Json::write_compact(r->tally()) + "\n";
            if (engine::Node2D* hero = r->hero()) s += "hero " + point(hero->global_position()) + "\n";
        }
        if (GameState* gs = GameState::instance()) s += "deaths " + std::to_string(gs->deaths()) + "\n";
        for (engine::Node* n : _tree->nodes_in_group("enemies"))
            if (auto* body = dynamic_cast<engine::Node2D*>(n)) s += "enemy " + point(body->global_position()) + "\n";
        if (text) *text = s;
        return engine::Sha256::hex(s);
    }

private:
    static std::string point(engine::Vector2 p) {
        return std::to_string(long(std::lround(p.x))) + "," + std::to_string(long(std::lround(p.y)));
    }

    TempDir _user;
    std::string _old_data, _old_user;
    std::vector<std::string> _old_args;
    std::optional<engine::PacedClock> _paced;
    std::optional<engine::SceneTree> _tree;
    std::optional<Services> _services;
};

}  // namespace test_support
