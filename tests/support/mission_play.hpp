#pragma once
// The game started for a test, headless and without drawing, the one way every whole-game test
// and benchmark starts it: the scene registry, the folders (the checkout's packaged data and a
// scratch per-user folder), the user part of the command line and the touch probe of its own,
// each back as it was when the rig goes; every service as app/main.cpp starts them (sound on a
// silent device, as --headless runs it); the game's own boot (GameBoot: the player's options,
// the languages, every scene and the whole-game run when the switches ask for it), a debug
// build, and fixed steps on a program clock that moves with them as in a --fixed-fps run.
//
// It opens a level at once, or nothing until the test has made ready what the level should
// find (open()). Files may be laid in the per-user folder first (a level there shadows the
// packaged one of its id), and stand-in scenes registered over the game's. The state hash
// fingerprints where a mission ended.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/tree_audio.hpp"
#include "engine/core/build_paths.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/os.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/sha256.hpp"
#include "engine/input/platform_input.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/game_state.hpp"
#include "services/services.hpp"
#include "src/actors/allies/zhiyan.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/game_boot.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/lib/qa_screen.hpp"
#include "src/lib/touch_env.hpp"
#include "src/mission_scene.hpp"
#include "src/ui/intro/intro_qa.hpp"
#include "src/ui/lib/save_notice.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/results/results_menu.hpp"
#include "src/ui/touch/touch_controls.hpp"
#include "support/temp_dir.hpp"

namespace test_support {

class MissionPlay {
public:
    static constexpr double STEP = 1.0 / 60.0;

    // Each user file: a path under the per-user folder and its bytes.
    using UserFiles = std::vector<std::pair<std::string, std::string>>;

    // What to start; each setter answers the options, so a test names only what it changes:
    //     MissionPlay play(MissionPlay::Options().opening_later().with_args({"--cue-trace"}));
    struct Options {
        // The level opened at once; empty: nothing opens until open().
        std::string level = "mission1";
        // The user part of the command line (the switches of a debug build).
        std::vector<std::string> args = {"--autoplay"};
        // Laid in the per-user folder before the services start.
        UserFiles user_files;
        // Registers stand-ins after the game's scenes, over them; clearing the registry first
        // leaves only its own.
        std::function<void()> scenes;
        // What the touch probe answers: whether the device has a touchscreen.
        bool touchscreen = false;

        Options& opening(std::string level_id) {
            level = std::move(level_id);
            return *this;
        }
        Options& opening_later() { return opening({}); }
        Options& with_args(std::vector<std::string> switches) {
            args = std::move(switches);
            return *this;
        }
        Options& with_user_files(UserFiles files) {
            user_files = std::move(files);
            return *this;
        }
        Options& with_scenes(std::function<void()> registers) {
            scenes = std::move(registers);
            return *this;
        }
        Options& with_touchscreen(bool on) {
            touchscreen = on;
            return *this;
        }
    };

    // Scenes for a mission on its own: the mission scene, with `Hero` standing in for the hero and
    // nothing else registered (no enemies, shots or screens).
    template <typename Hero>
    static std::function<void()> mission_with_stand_in_hero() {
        return [] {
            engine::SceneRegistry::clear();
            MissionScene::register_scenes();
            engine::SceneRegistry::register_scene(MissionRunner::PLAYER_SCENE,
                                                  [](const std::string&) { return std::make_unique<Hero>(); });
        };
    }

    MissionPlay() : MissionPlay(Options{}) {}
    // `level` opened at once, with these switches and user files.
    explicit MissionPlay(const std::string& level, std::vector<std::string> args = {"--autoplay"},
                         UserFiles user_files = {})
        : MissionPlay(Options().opening(level).with_args(std::move(args)).with_user_files(std::move(user_files))) {}
    explicit MissionPlay(Options options)
        : _paths(engine::build_paths::source_dir(), _user.path()), _args(std::move(options.args)),
          _touch([touchscreen = options.touchscreen] { return touchscreen; }) {
        for (const auto& [relative, bytes] : options.user_files) {
            const std::filesystem::path path = std::filesystem::path(_user.path()) / relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        forget_what_the_game_read_once();
        engine::Random::restart_sequence();
        // The program's clock moves with the steps, as in a --fixed-fps run (unless the test set one).
        if (!engine::Clock::installed()) {
            _paced.emplace();
            engine::Clock::install(&*_paced);
        }
        _previous_tree = engine::SceneTree::current();
        _tree.emplace();
        engine::SceneTree::set_current(&*_tree);
        _services.emplace(&*_tree);
        _tree->ext<engine::TreeAudio>().mixer().open_device(engine::AudioDeviceKind::DUMMY);
        _campaign_run = GameBoot::start(*_tree);
        if (options.scenes) options.scenes();
        if (!options.level.empty()) open("src/levels/" + options.level);
    }
    ~MissionPlay() {
        _tree->set_current_scene(nullptr);
        _services.reset();
        _tree.reset();
        engine::SceneTree::set_current(_previous_tree);
        forget_what_the_game_read_once();
        if (_paced) engine::Clock::install(nullptr);
    }
    MissionPlay(const MissionPlay&) = delete;
    MissionPlay& operator=(const MissionPlay&) = delete;

    // Opens a scene by path ("src/levels/mission1", a screen) as the game changes to it, and
    // takes the step of no time that readies it.
    void open(const std::string& scene) {
        _tree->change_scene(scene);
        _tree->step(0.0);
    }

    engine::SceneTree& tree() { return *_tree; }
    Services& services() { return *_services; }
    MissionRunner* runner() { return dynamic_cast<MissionRunner*>(_tree->current_scene()); }
    // The whole-game run the switches asked for, or null.
    CampaignAutoplay* campaign_run() const { return _campaign_run; }
    const TempDir& user_dir() const { return _user; }

    // One step of the tree and of its mixer, as a frame of the game loop of `seconds`.
    void step(double seconds = STEP) {
        _tree->step(seconds);
        if (_paced) _paced->advance_sec(seconds);
        _tree->ext<engine::TreeAudio>().mixer().poll(seconds);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    // Steps for `seconds` of play.
    void run(double seconds) { steps(static_cast<int>(seconds / STEP + 0.5)); }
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

    // What the game reads once per process from the switches, the per-user folder or the
    // screens it passed: read again for this game, and forgotten when it goes.
    static void forget_what_the_game_read_once() {
        UiSettings::reset_for_tests();
        UiI18n::reset_for_tests();
        UiQa::reset_for_tests();
        QaScreen::reset_for_tests();
        IntroQa::reset_for_tests();
        TouchEnv::reset_for_tests();
        TouchControls::reset_for_tests();
        SaveNotice::reset_for_tests();
        InterludeContext::reset_for_tests();
        ResultsMenu::reset_run_clock();
        LevelLoader::set_current(nullptr);
        Zhiyan::clear_cooldown();  // the lion's wait lasts a program's life: this is a fresh program
    }

    TempDir _user;
    engine::ScopedPaths _paths;
    engine::ScopedUserArgs _args;
    engine::ScopedTouchProbe _touch;
    engine::ScopedSceneRegistry _scenes;
    engine::DebugBuildScope _debug{true};
    std::optional<engine::PacedClock> _paced;
    std::optional<engine::SceneTree> _tree;
    engine::SceneTree* _previous_tree = nullptr;
    std::optional<Services> _services;
    CampaignAutoplay* _campaign_run = nullptr;
};

}  // namespace test_support
