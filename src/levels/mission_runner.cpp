#include "src/levels/mission_runner.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/parallax.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "services/audio_director.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/capabilities.hpp"
#include "src/actors/player/player.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/feat_tracker.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/score_keeper.hpp"
#include "src/levels/sleep_watch.hpp"
#include "src/lib/debug_args.hpp"
#include "src/lib/palette.hpp"
#include "src/weapons/loadout.hpp"

using engine::Vector2;

namespace {

// The green crack along the seam: a holder at the origin of thin polygons 24 px tall, each
// leaning by a seeded offset, stacked from the top of the level to its bottom.
std::unique_ptr<engine::Node2D> make_fissure(float seam_x, float height) {
    constexpr float QUAD_HEIGHT = 24.0f;
    auto holder = std::make_unique<engine::Node2D>("Fissure");
    engine::Random rng(7);
    for (float y = 0.0f; y < height; y += QUAD_HEIGHT) {
        const float off = rng.randf_range(-3.0f, 3.0f);
        auto* quad = holder->make_child<engine::Polygon2D>();
        quad->set_polygon({{seam_x + off - 1.0f, y}, {seam_x + off + 1.0f, y},
                           {seam_x - off + 1.0f, y + QUAD_HEIGHT}, {seam_x - off - 1.0f, y + QUAD_HEIGHT}});
        quad->set_color(Palette::GREEN);
    }
    return holder;
}

std::string tr_key(const std::string& key) { return MissionRunner::translate_key(key); }

}  // namespace

MissionRunner::MissionRunner() : engine::Node2D("MissionRunner") {}

std::string MissionRunner::translate_key(const std::string& key) {
    return engine::TranslationServer::instance().translate(key);
}

std::string MissionRunner::choose_level_id() const {
    std::string debug_level = DebugArgs::level_override();
    if (!debug_level.empty()) return debug_level;
    std::string from_scene = scene_path();
    size_t slash = from_scene.rfind('/');
    if (slash != std::string::npos) from_scene = from_scene.substr(slash + 1);
    if (size_t dot = from_scene.rfind('.'); dot != std::string::npos) from_scene.resize(dot);
    if (from_scene.empty()) from_scene = name();
    return from_scene.empty() ? std::string("mission1") : from_scene;
}

engine::Node2D* MissionRunner::hero() const { return _hero.get(); }

ScoreKeeper* MissionRunner::score_keeper() const { return dynamic_cast<ScoreKeeper*>(find_child("ScoreKeeper", false)); }

void MissionRunner::_ready() {
    _level_id = choose_level_id();
    // The loader's own words are kept (and passed on to the log as they came), so that a level
    // that cannot be played says why on screen, not only on the terminal.
    std::vector<engine::LogLine> said;
    {
        engine::LogCapture capture;
        _level = LevelLoader::load_level(_level_id);
        said = capture.lines();
    }
    for (const engine::LogLine& line : said) engine::Log::write(line.level, line.text);
    if (!_level) {
        const std::string line =
            engine::strfmt("mission_runner: '%s' failed to load — see the LevelLoader error above", _level_id);
        engine::Log::error(line);
        auto loader_line = std::find_if(said.rbegin(), said.rend(),
                                        [](const engine::LogLine& l) { return l.level == engine::LogLevel::ERROR; });
        _load_failure = loader_line != said.rend() ? loader_line->text : line;
        // The way out stays open: the pause menu's quit, by key, back button or the touch layer's
        // pause button.
        if (engine::SceneRegistry::has(TOUCH_SCENE))
            if (auto touch = engine::SceneRegistry::instantiate(TOUCH_SCENE)) add_child(std::move(touch));
        return;
    }
    build_parallax();
    auto gold = engine::Texture::load(GOLD_ATLAS);
    auto cold = engine::Texture::load(COLD_ATLAS);
    _rows = _level->rows;
    if (_level->muster_flatten)
        flatten_columns(_rows, _level->ground_row, _level->muster_col.x, _level->muster_col.y);
    _ground_y = static_cast<float>(_level->ground_row * TILE);
    _chariot_retire_col = _level->seam_col - 1;
    _spawns = LevelBuilder::build(this, _rows, gold, cold, _level->seam_col);
    build_fissure();
    build_edge_walls();
    connect_events();
    place_hero();
    place_enemies();
    place_ledger_stone();
    tune_elites();
    place_props();
    build_arenas();
    build_shrine();
    build_muster();
    // Things far from the action stop stepping, so a long level costs what a short one does.
    add_child(std::make_unique<SleepWatch>());
    move_flags_to_front();
    if (engine::SceneRegistry::has(TOUCH_SCENE))
        if (auto touch = engine::SceneRegistry::instantiate(TOUCH_SCENE)) add_child(std::move(touch));
    if (AudioDirector* audio = AudioDirector::instance()) {
        audio->begin_run(float(_level->seam_col * LevelBuilder::TILE));
        audio->play_level_music(_level_id, 1.5);
    }
    _built = true;
    refresh_labels();
    run_debug_hooks();
}

void MissionRunner::_exit_tree() {
    if (engine::SceneTree* t = tree()) t->set_time_scale(1.0);
}

void MissionRunner::build_parallax() {
    std::string prefix = _level_id == "mission1" || _level->biome.empty() ? std::string("m1") : _level->biome;
    auto* bg = make_child<engine::ParallaxBackground>();
    bg->set_name("Parallax");
    const std::pair<const char*, float> bands[] = {{"sky", 0.05f}, {"far", 0.3f}, {"mid", 0.6f}};
    for (const auto& [band, scale] : bands) {
        auto* layer = bg->make_child<engine::ParallaxLayer>(std::string(band));
        layer->set_motion_scale({scale, 0.0f});
        layer->set_mirroring({PARALLAX_REPEAT, 0.0f});
        auto* plate = layer->make_child<engine::Sprite2D>("Plate");
        plate->set_centered(false);
        plate->set_texture(engine::Texture::load(engine::strfmt("assets/backgrounds/%s_%s.png", prefix, band)));
    }
}

void MissionRunner::build_fissure() {
    add_child(make_fissure(static_cast<float>(_level->seam_col * TILE), static_cast<float>(_level->height * TILE)));
}

void MissionRunner::build_edge_walls() {
    const float h = static_cast<float>(_level->height * TILE);
    const float xs[] = {-8.0f, static_cast<float>(_level->width * TILE) + 8.0f};
    for (int i = 0; i < 2; ++i) {
        auto* wall = make_child<engine::StaticBody2D>(i == 0 ? "WestWall" : "EastWall");
        wall->set_collision_layer(1);
        wall->set_collision_mask(0);
        wall->set_position({xs[i], h * 0.5f});
        wall->add_shape(engine::Shape2D::rectangle({16.0f, h + 128.0f}));
    }
}

void MissionRunner::connect_events() {
    Events* ev = Events::instance();
    if (!ev) return;
    ev->player_died.connect(this, [this] { on_player_died(); });
    ev->weapon_changed.connect(this, [this](const std::string& kind, int ammo) {
        _weapon_text = Loadout::display_name(kind);
        if (ammo >= 0) _weapon_text += " " + std::to_string(ammo);
        refresh_labels();
    });
    ev->shield_changed.connect(this, [this](int charges) {
        _shields = charges;
        refresh_labels();
    });
    ev->grenades_changed.connect(this, [this](int pots) {
        _pots = pots;
        refresh_labels();
    });
    ev->pickup_collected.connect(this, [this](const std::string& kind, engine::Vector2) {
        show_banner(std::string(Loadout::display_key(kind)));
    });
    add_child(std::make_unique<ScoreKeeper>());
    auto* feats = make_child<FeatTracker>();
    feats->set_secrets_total(count_in_rows('F'));
    ev->score_changed.connect(this, [this](int) { refresh_labels(); });
    ev->captive_freed.connect(this, [this](engine::Vector2) { on_captive_freed(); });
    ev->hollowed_joined.connect(this, [this](engine::Vector2) { on_hollowed_joined(); });
    connect_goal_events();
}

float MissionRunner::floor_top(int column) const {
    if (!_level || column < 0 || column >= _level->width) return -1.0f;
    auto solid = [&](int row) {
        if (row < 0 || row >= static_cast<int>(_rows.size())) return false;
        const std::string& r = _rows[static_cast<size_t>(row)];
        return column < static_cast<int>(r.size()) && is_solid_char(r[static_cast<size_t>(column)]);
    };
    const int ground = _level->ground_row;
    if (solid(ground)) {
        int row = ground;
        while (solid(row - 1)) --row;
        return static_cast<float>(row * TILE);
    }
    for (int row = ground + 1; row < static_cast<int>(_rows.size()); ++row)
        if (solid(row)) return static_cast<float>(row * TILE);
    for (int row = 0; row < ground; ++row)
        if (solid(row)) return static_cast<float>(row * TILE);
    return -1.0f;
}

void MissionRunner::flatten_columns(std::vector<std::string>& rows, int ground_row, int first, int last) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        std::string& row = rows[static_cast<size_t>(r)];
        for (int c = std::max(first, 0); c <= last && c < static_cast<int>(row.size()); ++c) {
            char& cell = row[static_cast<size_t>(c)];
            if (r >= ground_row) cell = '#';
            else if (is_solid_char(cell)) cell = 'w';
        }
    }
}

int MissionRunner::start_column() const {
    if (int col = DebugArgs::start_col(); col >= 0) return col;
    if (DebugArgs::qa_warden()) return _level->shrine_col.x + 2;
    if (DebugArgs::qa_muster()) return _level->muster_trigger.x - 4;
    if (GameState* gs = GameState::instance()) return gs->checkpoint_col();
    return -1;
}

void MissionRunner::place_hero() {
    apply_qa_hero();
    _spawn = _spawns.point("player");
    int col = start_column();
    if (col >= 0) {
        col = std::clamp(col, 0, _level->width - 1);
        if (auto at = stand_near(col, START_SEARCH_DISTANCE, [](int) { return true; })) _spawn = *at;
    }
    if (!engine::SceneRegistry::has(PLAYER_SCENE)) return;
    std::unique_ptr<engine::Node> made = engine::SceneRegistry::instantiate(PLAYER_SCENE);
    auto* hero = dynamic_cast<engine::Node2D*>(made.get());
    if (!hero) return;
    hero->set_position(_spawn);
    add_child(std::move(made));
    _hero = engine::Ref<engine::Node2D>(hero);
    auto* cam = hero->make_child<engine::Camera2D>();
    cam->set_name("Camera");
    cam->set_limit(engine::Side::LEFT, 0);
    cam->set_limit(engine::Side::TOP, static_cast<int>(-1.33f * RigSpec::body("hero").y));
    cam->set_limit(engine::Side::RIGHT, _level->width * TILE);
    cam->set_limit(engine::Side::BOTTOM, _level->height * TILE);
    cam->set_position_smoothing_enabled(true);
    cam->set_position_smoothing_speed(CAMERA_SMOOTHING_SPEED);
    cam->make_current();
    cam->reset_smoothing();
}

void MissionRunner::show_banner(const std::string& key, const std::vector<std::string>& args, BannerHold hold) {
    _banner_text = engine::fill_template(tr_key(key), args);
    _banner_visible = true;
    _banner_left = hold == BannerHold::HELD ? 0.0 : BANNER_HOLD;
    write_label(LabelSlot::BANNER, _banner_text);
}

std::string MissionRunner::upper_case(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

namespace {
// Mission delays run on game time and keep running while the game is paused.
constexpr engine::TimerFlags MISSION_DELAY{true, false};
}  // namespace

void MissionRunner::on_player_died() {
    _members_left -= 1;
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    refresh_labels();
    engine::Node2D* h = _hero.get();
    if (h) {
        std::string killer = "daftar";
        if (auto* front = answers<ColumnFront>(h)) killer = front->last_killer();
        show_banner("GAMEPLAY_BANNER_ERASED_BY", {tr_key("GAMEPLAY_KILLER_" + upper_case(killer))});
    }
    engine::SceneTree* t = tree();
    if (!t) return;
    if (_members_left <= 0) {
        show_banner("GAMEPLAY_BANNER_COLUMN_SPENT", {}, BannerHold::HELD);
        t->create_timer(RELOAD_DELAY, MISSION_DELAY, this)->timeout.connect(this, [this] { reload_after_spent_column(); });
        return;
    }
    t->create_timer(RESPAWN_DELAY, MISSION_DELAY, this)->timeout.connect(this, [this] { respawn(); });
}

std::pair<float, float> MissionRunner::respawn_window() const {
    const float T = static_cast<float>(TILE);
    if (_shrine_live) {
        const engine::Vector2i span = shrine_span();  // where its barriers stand
        return {(span.x + 1) * T, (span.y - 1) * T};
    }
    for (const ArenaState& a : _arenas)
        if (a.live) return {(a.cols.x + 1) * T, (a.cols.y - 2) * T};
    if (_muster_live) return {(_level->muster_col.x + 1) * T, (_level->muster_col.y - 1) * T};
    return {_spawn.x, _level->width * T - EAST_MARGIN};
}

engine::Vector2 MissionRunner::respawn_point(float fallen_x) const {
    auto [west, east] = respawn_window();
    const float start_x = std::clamp(fallen_x - 20.0f, west, std::max(west, east));
    const int start_col = static_cast<int>(start_x / TILE);
    auto inside = [west = west, east = east](int c) {
        const float x = static_cast<float>(c * TILE);
        return x >= west - TILE && x <= east + TILE;
    };
    return stand_near(start_col, RESPAWN_SEARCH_DISTANCE, inside).value_or(_spawn);
}

std::optional<Vector2> MissionRunner::stand_near(int column, int distance, const std::function<bool(int)>& allowed) const {
    for (int d = 0; d <= distance; ++d)
        for (int c : {column + d, column - d}) {
            if (allowed(c))
                if (float top = floor_top(c); top >= 0.0f)
                    return Vector2{static_cast<float>(c * TILE + TILE / 2), top - RigSpec::spawn_lift("hero")};
            if (d == 0) break;
        }
    return std::nullopt;
}

int MissionRunner::count_in_rows(char c) const {
    int n = 0;
    for (const std::string& row : _rows) n += static_cast<int>(std::count(row.begin(), row.end(), c));
    return n;
}

void MissionRunner::respawn() {
    engine::Node2D* h = _hero.get();
    if (!h) return;
    h->set_global_position(respawn_point(h->global_position().x));
    if (auto* body = dynamic_cast<engine::CharacterBody2D*>(h)) body->velocity = {};
    if (auto* front = answers<ColumnFront>(h)) front->revive_as_next();
}

void MissionRunner::reload_after_spent_column() {
    if (GameState* gs = GameState::instance()) gs->reset_run();
    if (engine::SceneTree* t = tree()) t->reload_current_scene();
}

void MissionRunner::on_captive_freed() {
    if (_members_left >= COLUMN_CAP) {
        show_banner("GAMEPLAY_BANNER_RANK_FULL");
        return;
    }
    _captives += 1;
    _members_left += 1;
    _members_most = std::max(_members_most, _members_left);
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    show_banner("GAMEPLAY_BANNER_IMMORTAL_JOINS", {std::to_string(_members_left)});
    refresh_labels();
}

void MissionRunner::on_hollowed_joined() {
    _hollowed_freed += 1;
    if (_members_left >= COLUMN_CAP) return;
    _members_left += 1;
    _members_most = std::max(_members_most, _members_left);
    if (Events* ev = Events::instance()) ev->column_changed.emit(_members_left);
    refresh_labels();
}

void MissionRunner::refresh_labels() {
    ScoreKeeper* keeper = score_keeper();
    _score_text = engine::strfmt("SCORE %06d", keeper ? keeper->total() : 0);
    _column_text = engine::strfmt("COLUMN %d/%d", _members_left, _members_most);
    _loadout_text = engine::strfmt("%s   POTS %d   SPARA %s", _weapon_text, _pots, std::string(std::max(_shields, 0), '|'));
    write_label(LabelSlot::SCORE, _score_text);
    write_label(LabelSlot::COLUMN, _column_text);
    write_label(LabelSlot::LOADOUT, _loadout_text);
}

engine::Label* MissionRunner::label(LabelSlot slot) {
    static constexpr const char* NAMES[] = {"ScoreLabel", "ColumnLabel", "LoadoutLabel", "Banner"};
    const auto i = static_cast<size_t>(slot);
    if (!_label_looked[i]) {  // the scene's labels are found once, not on every write
        _label_looked[i] = true;
        _labels[i] = engine::Ref<engine::Label>(dynamic_cast<engine::Label*>(find_child(NAMES[i], true)));
    }
    return _labels[i].get();
}

void MissionRunner::write_label(LabelSlot slot, const std::string& text) {
    if (engine::Label* l = label(slot)) {
        l->set_text(text);
        if (slot == LabelSlot::BANNER) l->set_visible(_banner_visible);
    }
}

void MissionRunner::_process(double delta) {
    if (!_won) _run_time += delta;
    if (engine::Node2D* h = _hero.get(); h && _level) {
        const float x = h->global_position().x;
        auto* player = dynamic_cast<Player*>(h);
        if (player && player->is_riding() && x > static_cast<float>(_chariot_retire_col * TILE)) {
            player->retire_chariot();
            show_banner("GAMEPLAY_BANNER_CHARIOT_RETIRED");
        }
        std::string amb = x >= static_cast<float>(_level->seam_col * TILE) ? "cold_ash" : "gold_wind";
        if (amb != _ambience) {
            _ambience = amb;
            if (Events* ev = Events::instance()) ev->ambient_state.emit(amb);
        }
    }
    watch_arenas();
    if (_banner_left > 0.0) {
        _banner_left -= delta;
        if (_banner_left <= 0.0 && !_won) {
            _banner_visible = false;
            if (engine::Label* banner = label(LabelSlot::BANNER)) banner->set_visible(false);
        }
    }
}
