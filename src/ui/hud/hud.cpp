#include "src/ui/hud/hud.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/viewport.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/enemies/warden.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/hud/score_popups.hpp"
#include "src/ui/lib/ui_haptics.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"
#include "src/weapons/loadout.hpp"

namespace {

using engine::Color;
using engine::Vector2;

constexpr float PAD = float(UiInk::INSET);
constexpr float GUTTER = float(UiInk::GUTTER);
constexpr float LEAD = float(UiInk::LEAD);
const Color WHITE(1, 1, 1, 1);

std::string tr(std::string_view key) { return engine::TranslationServer::instance().translate(key); }

// Tints change the colour channels of an item's modulate and fades its alpha, so that a flash
// over a fading plate leaves the fade alone.
void set_rgb(engine::CanvasItem* item, Color c) {
    Color m = item->modulate();
    item->set_modulate(Color(c.r, c.g, c.b, m.a));
}
void set_alpha(engine::CanvasItem* item, float a) {
    Color m = item->modulate();
    m.a = a;
    item->set_modulate(m);
}
Color rgb_of(const engine::CanvasItem* item) {
    Color m = item->modulate();
    return Color(m.r, m.g, m.b, 1.0f);
}

engine::PropertyTweener<Color>& tint(engine::Tween* t, engine::CanvasItem* item, Color to, double seconds) {
    return t->tween_property<Color>(item, [item] { return rgb_of(item); }, [item](Color c) { set_rgb(item, c); }, to,
                                    seconds);
}
engine::PropertyTweener<float>& fade(engine::Tween* t, engine::CanvasItem* item, float to, double seconds) {
    return t->tween_property<float>(item, [item] { return item->modulate().a; },
                                    [item](float a) { set_alpha(item, a); }, to, seconds);
}
engine::PropertyTweener<float>& slide_x(engine::Tween* t, engine::Control* item, float to, double seconds) {
    return t->tween_property<float>(item, [item] { return item->position().x; },
                                    [item](float x) { item->set_position({x, item->position().y}); }, to, seconds);
}
engine::PropertyTweener<float>& settle(engine::Tween* t, HudBox* box, float to, double seconds) {
    return t->tween_property<float>(box, [box] { return box->scale().x; },
                                    [box](float s) { box->set_scale({s, s}); }, to, seconds);
}

void kill(engine::Ref<engine::Tween>& ref) {
    if (engine::Tween* t = ref.get()) t->kill();
    ref.reset();
}

engine::Panel* make_plate(engine::Node* parent, const char* name, Color border = UiInk::GOLD) {
    auto* p = parent->make_child<engine::Panel>(name);
    p->set_style(UiInk::plate(border));
    p->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(p);
    return p;
}

engine::TextureRect* make_image(engine::Node* parent, const std::string& name, engine::Image image,
                                engine::StretchMode mode = engine::StretchMode::KEEP) {
    auto* r = parent->make_child<engine::TextureRect>(name);
    r->set_mouse_filter(engine::MouseFilter::IGNORE);
    r->set_stretch_mode(mode);
    r->set_size({float(image.width()), float(image.height())});
    r->set_texture(UiIcons::texture(std::move(image)));
    return r;
}

void set_image(engine::TextureRect* r, engine::Image image) {
    r->set_size({float(image.width()), float(image.height())});
    r->set_texture(UiIcons::texture(std::move(image)));
}

float text_w(const engine::Label* l) { return UiText::width(l); }
float text_h(const engine::Label* l) { return std::ceil(UiText::text_height(l)); }

// A label at x (or right-aligned to right_edge in Persian), y, its own width, height h.
void put_text(engine::Label* l, float x, float right_edge, float y, float h) {
    float w = text_w(l);
    l->set_position({UiI18n::is_rtl() ? right_edge - w : x, y});
    l->set_size({w, h});
}

std::string size_text(Vector2 s) { return engine::strfmt("%gx%g", double(s.x), double(s.y)); }

}  // namespace

Hud::Hud() : engine::Control("Hud") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// ---- opening ---------------------------------------------------------------------------------

void Hud::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    UiLayout::pin(this);
    set_size(UiLayout::size(this));
    find_runner_labels();
    build();
    _popups = add_child(std::make_unique<ScorePopups>());
    listen();
    apply_qa();
    UiLayout::follow(this, [this] { relayout(); }, "hud");
    rebuild_column();
    on_weapon(std::string(Loadout::BOW), -1);
    on_shield(0);
    on_grenades(0);
}

engine::Label* Hud::runner_label(const char* name) const {
    // The runner's labels live anywhere in the mission scene: search from its top.
    const engine::Node* top = this;
    while (top->parent() && (!tree() || top->parent() != tree()->root())) top = top->parent();
    return dynamic_cast<engine::Label*>(top->find_child(name, true));
}

void Hud::find_runner_labels() {
    for (const char* name : {"ScoreLabel", "LoadoutLabel", "ColumnLabel"})
        if (engine::Label* l = runner_label(name)) l->hide();
    _column_label = runner_label("ColumnLabel");
    _banner_label = runner_label("Banner");
    if (engine::Label* banner = _banner_label.get()) set_alpha(banner, 0.0f);
}

void Hud::build() {
    // Column.
    _column_plate = make_plate(this, "ColumnPlate");
    _column_plate->set_position(COLUMN_HOME);
    for (int i = 0; i < COLUMN_CAP; ++i) {
        _portraits[size_t(i)] = make_image(_column_plate, "Portrait" + std::to_string(i),
                                           UiInk::new_image(UiIcons::PORTRAIT_SIZE.x, UiIcons::PORTRAIT_SIZE.y));
        _portraits[size_t(i)]->set_position({PAD + PORTRAIT_STEP * float(i), PAD});
    }
    _count = UiText::label(_column_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT);

    // Loadout.
    _loadout_plate = make_plate(this, "LoadoutPlate");
    _loadout_plate->set_position({PAD, 4});
    _weapon_icon = make_image(_loadout_plate, "WeaponIcon", UiIcons::weapon_icon(Loadout::BOW));
    _weapon_name = UiText::label(_loadout_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _ammo = UiText::label(_loadout_plate, UiI18n::SIZE_BODY, UiInk::GOLD);
    _endless = make_image(_loadout_plate, "Endless", UiIcons::endless());
    for (int i = 0; i < POT_ICONS_MAX; ++i)
        _pot_icons[size_t(i)] = make_image(_loadout_plate, "Pot" + std::to_string(i), UiIcons::pot_icon());
    _extra_pots = UiText::label(_loadout_plate, UiI18n::SIZE_BODY, UiInk::GOLD);
    for (int i = 0; i < SHIELD_PIPS; ++i)
        _pips[size_t(i)] = make_image(_loadout_plate, "Pip" + std::to_string(i), UiIcons::shield_pip(false));

    // Score.
    _score_plate = make_plate(this, "ScorePlate");
    _score_caption = UiText::label(_score_plate, UiI18n::SIZE_BODY, UiInk::GOLD);
    UiText::key(_score_caption, "UI_SCORE");
    _score_digits = UiText::label(_score_plate, UiI18n::SIZE_HEAD, UiInk::PARCHMENT);
    UiText::raw(_score_digits, "000000");

    // Arena counter.
    _arena_plate = make_plate(this, "ArenaPlate");
    _arena_plate->set_position({0, 4});
    _arena_text = UiText::label(_arena_plate, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _arena_plate->hide();

    // Banner.
    _banner_plate = make_plate(this, "BannerPlate");
    _banner_plate->set_position({0, BANNER_Y});
    _banner_text = UiText::label(_banner_plate, UiI18n::SIZE_HEAD, UiInk::GOLD_LIGHT);
    _banner_plate->hide();

    // Warden.
    _warden_plate = make_plate(this, "WardenPlate", UiInk::BONE);
    _warden_plate->set_position({0, WARDEN_Y});
    _warden_title = UiText::label(_warden_plate, UiI18n::SIZE_BODY, UiInk::BONE);
    UiText::key(_warden_title, "UI_WARDEN");
    _phase_box = _warden_plate->make_child<HudBox>("Phase");
    _phase_box->set_mouse_filter(engine::MouseFilter::IGNORE);
    _phase = UiText::label(_phase_box, UiI18n::SIZE_BODY, UiInk::BONE);
    _phase_box->hide();
    _warden_bar = make_image(_warden_plate, "PipBar", UiIcons::boss_pip_bar(WARDEN_PIPS, WARDEN_PIPS));
    _warden_plate->hide();

    // Boss card: a plate with the art inset by the pad.
    _boss_card = make_child<HudBox>("BossCard");
    _boss_card->set_mouse_filter(engine::MouseFilter::IGNORE);
    _boss_back = make_plate(_boss_card, "Back");
    _boss_art = make_image(_boss_card, "Art", UiInk::new_image(1, 1));
    _boss_art->set_position({PAD, PAD});
    _boss_card->hide();

    // Combo meter: no frame, both lines centred on its origin, outlined in ink so that they
    // read on the gold sky as on the night.
    _combo = make_child<HudBox>("ComboMeter");
    _combo->set_mouse_filter(engine::MouseFilter::IGNORE);
    _combo_mult = UiText::label(_combo, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, true, true);
    _combo_chain = UiText::label(_combo, UiI18n::SIZE_BODY, UiInk::SAFFRON, true);
    set_alpha(_combo, 0.0f);

    // Promotion card.
    _promo = make_plate(this, "PromoCard");
    _promo_name = UiText::label(_promo, UiI18n::SIZE_DISPLAY, UiInk::GOLD_LIGHT, false, true);
    _promo_passive = UiText::label(_promo, UiI18n::SIZE_BODY, UiInk::PARCHMENT);
    _promo->hide();

    // Reticle.
    _reticle = make_image(this, "Reticle", UiIcons::reticle({1, 0}));
    _reticle->hide();

    // Hit edges: 0 left, 1 right (mirrored), 2 top, 3 bottom (mirrored); strongest at the screen edge.
    for (int i = 0; i < 4; ++i) {
        bool horizontal = i < 2;
        engine::Image strip = UiIcons::edge_gradient(HIT_EDGE_DEPTH, horizontal, UiInk::CRIMSON);
        if (i == 1 || i == 3) {
            engine::Image flipped = UiInk::new_image(strip.width(), strip.height());
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    flipped.set_pixel(strip.width() - 1 - x, strip.height() - 1 - y, strip.get_pixel(x, y));
            strip = flipped;
        }
        _edges[size_t(i)] = make_image(this, "HitEdge" + std::to_string(i), strip, engine::StretchMode::SCALE);
        set_alpha(_edges[size_t(i)], 0.0f);
    }
}

void Hud::listen() {
    Events* bus = Events::instance();
    if (!bus) return;
    bus->weapon_changed.connect(this, [this](const std::string& kind, int ammo) { on_weapon(kind, ammo); });
    bus->shield_changed.connect(this, [this](int charges) { on_shield(charges); });
    bus->grenades_changed.connect(this, [this](int count) { on_grenades(count); });
    bus->arena_started.connect(this, [this](int total) { on_arena(total); });
    bus->arena_progress.connect(this, [this](int remaining) { on_arena(remaining); });
    bus->arena_cleared.connect(this, [this] { _arena_plate->hide(); });
    bus->warden_spawned.connect(this, [this](Vector2 at) {
        _warden_at = at;
        find_warden();
        on_warden_spawned();
    });
    bus->warden_damaged.connect(this, [this](int hp, int max_hp) { on_warden_damaged(hp, max_hp); });
    bus->warden_phase.connect(this, [this](int phase, Vector2 at) {
        _warden_at = at;
        on_warden_phase(phase);
    });
    bus->warden_died.connect(this, [this](Vector2) {
        _warden_at.reset();
        _warden.reset();
        on_warden_died();
    });
    bus->score_changed.connect(this, [this](int total) { _target_score = total; });
    bus->combo_changed.connect(this, [this](int count, int mult) { on_combo(count, mult); });
    bus->style_bonus.connect(this, [this](const std::string& kind, int points, Vector2 pos) {
        std::string word = tr(kind == "sagaris" ? "UI_STYLE_SAGARIS" : "UI_STYLE_AIRBORNE");
        popup(engine::strfmt("+%d %s", points, word), pos, UiInk::GOLD);
    });
    bus->enemy_killed_by.connect(this, [this](int points, const std::string& kind, Vector2 pos) {
        if (kind == "melee") UiHaptics::light();
        if (points > 0) popup("+" + std::to_string(points), pos, UiInk::SAFFRON);
    });
    bus->captive_freed.connect(this, [this](Vector2 pos) { popup(tr("UI_IMMORTAL_FREED"), pos, UiInk::GOLD); });
    bus->checkpoint_reached.connect(this, [this](Vector2 pos) { on_checkpoint(pos); });
    bus->player_died.connect(this, [this] { on_player_died(); });
    bus->player_hit.connect(this, [this](const std::string&, Vector2 from_dir) { on_player_hit(from_dir); });
    bus->promoted.connect(this, [this](const std::string& name_key, const std::string&, const std::string& blurb_key) {
        on_promoted(name_key, blurb_key);
    });
    bus->aim_changed.connect(this, [this](Vector2 dir) { on_aim(dir); });
    bus->mission_won.connect(this, [this] { set_combo_visible(false); });
    engine::TranslationServer::instance().locale_changed.connect(this, [this] { locale_changed(); });
}

void Hud::apply_qa() {
    engine::SceneTree* t = tree();
    if (!t) return;
    if (UiQa::wants(UiQa::ARENA)) {
        auto timer = t->create_timer(UiQa::DELAY, {}, this);
        engine::Ref<Hud> self(this);
        timer->timeout.connect(this, [self] {
            Hud* hud = self.get();
            Events* bus = Events::instance();
            if (!hud || !bus || !hud->tree()) return;
            bus->arena_started.emit(6);
            for (int remaining = 5; remaining >= 1; --remaining) {
                auto step = hud->tree()->create_timer(QA_ARENA_STEP * (6 - remaining), {}, hud);
                step->timeout.connect(hud, [remaining] {
                    if (Events* b = Events::instance()) b->arena_progress.emit(remaining);
                });
            }
        });
    }
    if (UiQa::wants(UiQa::PROMO)) {
        auto timer = t->create_timer(UiQa::DELAY, {}, this);
        timer->timeout.connect(this, [this] {
            if (engine::Label* banner = _banner_label.get()) {
                banner->set_text(engine::fill_template(tr("GAMEPLAY_BANNER_ERASED_BY"),
                                                       {tr("GAMEPLAY_KILLER_SEALBEARER_BASH")}));
                banner->show();
            }
            auto later = tree()->create_timer(QA_PROMO_AFTER, {}, this);
            later->timeout.connect(this, [] {
                const GameState::Member& m = GameState::COLUMN[1];
                if (Events* bus = Events::instance())
                    bus->promoted.emit(GameState::name_key(m), std::string(m.passive), GameState::passive_key(m));
            });
        });
    }
    UiQa::dump_repeatedly("hud", this);
    UiQa::apply_wide(this);
}

void Hud::locale_changed() {
    // The keyed labels take their new texts as the same notice reaches them; measure after.
    call_deferred([this] {
        rebuild_column();
        layout_loadout();
        layout_warden();
        relayout();
    });
}

void Hud::relayout() {
    set_size(UiLayout::size(this));
    if (_popups) _popups->set_size(size());
    layout_score();
    place_top_centre();
    if (_banner_shown) place_banner();
    _card_placed = false;
    place_boss_card();
    layout_hit_edges();
}

// ---- column ----------------------------------------------------------------------------------

std::shared_ptr<engine::Texture> Hud::portrait_texture(const std::string& id, const std::string& rig, bool alive) {
    auto key = std::make_tuple(id, rig, alive);
    auto it = _portrait_cache.find(key);
    if (it != _portrait_cache.end()) return it->second;
    auto tex = UiIcons::texture(UiIcons::column_portrait(id, rig, alive));
    _portrait_cache.emplace(key, tex);
    return tex;
}

void Hud::rebuild_column() {
    ++_rebuilds;
    const GameState* state = GameState::instance();
    int front = state ? state->hero_index() : 0;
    for (int i = 0; i < COLUMN_CAP; ++i) {
        const GameState::Member& m = GameState::COLUMN[size_t(GameState::front_slot(front + i))];
        _portrait_ids[size_t(i)] = std::string(m.id);
        _portraits[size_t(i)]->set_texture(portrait_texture(std::string(m.id), std::string(m.rig), i < _alive));
    }
    UiText::raw(_count, tr("GAMEPLAY_STAT_COLUMN") + " " + std::to_string(_alive) + "/" + std::to_string(COLUMN_CAP));

    float old_width = _column_plate->size().x;
    float width = std::max(2 * PAD + PORTRAIT_STEP * COLUMN_CAP - 1, text_w(_count) + 2 * PAD);
    float count_y = PAD + float(UiIcons::PORTRAIT_SIZE.y);
    float ch = text_h(_count);
    put_text(_count, PAD, width - PAD, count_y, ch);
    _column_plate->set_size({width, count_y + ch + LEAD});

    _loadout_plate->set_position({PAD, COLUMN_HOME.y + _column_plate->size().y});
    place_promo();
    if (width != old_width) place_top_centre();

    if (_alive < _rebuilt_alive && _alive >= 0 && _alive < COLUMN_CAP) {
        engine::TextureRect* lost = _portraits[size_t(_alive)];
        set_rgb(lost, UiInk::BONE);
        tint(create_tween(), lost, WHITE, 0.45);
    }
    _rebuilt_alive = _alive;
    _rebuilt_front = front;
    pulse_front();
}

void Hud::pulse_front() {
    kill(_pulse);
    engine::TextureRect* front = _portraits[0];
    set_rgb(front, WHITE);
    if (_alive <= 0) return;
    engine::Tween* t = create_tween();
    tint(t, front, UiInk::GOLD_LIGHT, PULSE_PERIOD / 2);
    tint(t, front, WHITE, PULSE_PERIOD / 2);
    t->set_loops(0);
    _pulse = t;
}

int Hud::parse_alive(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.size() < 2) return -1;
    const std::string& second = parts[1];
    std::string number = second.substr(0, second.find('/'));
    try {
        return std::stoi(number);
    } catch (...) {
        return -1;  // not a number: the column stays as it was
    }
}

void Hud::read_column() {
    engine::Label* label = _column_label.get();
    if (!label) return;
    int alive = parse_alive(label->text());
    if (alive < 0) return;
    const GameState* state = GameState::instance();
    int front = state ? state->hero_index() : 0;
    if (alive == _alive && front == _rebuilt_front) return;
    _alive = alive;
    rebuild_column();
}

// ---- loadout ---------------------------------------------------------------------------------

void Hud::layout_loadout() {
    bool rtl = UiI18n::is_rtl();
    Vector2 icon = _weapon_icon->size();
    float h1 = std::max(text_h(_weapon_name), icon.y);
    float name_w = text_w(_weapon_name);
    float ammo_w = _ammo_endless ? _endless->size().x : text_w(_ammo);
    float w1 = PAD + icon.x + LEAD + name_w + GUTTER + ammo_w + PAD;
    float icon_x = rtl ? w1 - PAD - icon.x : PAD;
    float name_x = rtl ? w1 - PAD - icon.x - LEAD - name_w : PAD + icon.x + LEAD;
    float ammo_x = rtl ? PAD : w1 - PAD - ammo_w;
    const float y1 = LEAD;
    _weapon_icon->set_position({icon_x, std::round(y1 + (h1 - icon.y) / 2)});
    _weapon_name->set_position({name_x, y1});
    _weapon_name->set_size({name_w, h1});
    _ammo->set_position({ammo_x, y1});
    _ammo->set_size({text_w(_ammo), h1});
    _endless->set_position({ammo_x, std::round(y1 + (h1 - _endless->size().y) / 2)});

    float y2 = LEAD + h1 + LEAD;
    float h2 = std::max(float(UiIcons::POT_SIZE.y), _extra_pots->is_visible() ? float(UiInk::row_height(UiI18n::SIZE_BODY)) : 0.0f);
    for (int i = 0; i < POT_ICONS_MAX; ++i)
        _pot_icons[size_t(i)]->set_position({PAD + 8.0f * float(i), std::round(y2 + (h2 - UiIcons::POT_SIZE.y) / 2)});
    float pen = PAD + 8.0f * float(std::min(_pots, POT_ICONS_MAX));
    if (_extra_pots->is_visible()) {
        _extra_pots->set_position({pen, y2});
        _extra_pots->set_size({text_w(_extra_pots), h2});
        pen += text_w(_extra_pots) + 2;
    }
    if (_shield > 0) {
        pen += 6;
        for (int i = 0; i < SHIELD_PIPS; ++i)
            _pips[size_t(i)]->set_position({pen + 6.0f * float(i), std::round(y2 + (h2 - _pips[size_t(i)]->size().y) / 2)});
        pen += 17;
    }
    _loadout_plate->set_size({std::max(w1, pen + PAD), y2 + h2 + LEAD});
    place_promo();
}

void Hud::on_weapon(const std::string& kind, int ammo) {
    set_image(_weapon_icon, UiIcons::weapon_icon(kind));
    UiText::key(_weapon_name, Loadout::display_key(kind));
    _ammo_endless = ammo < 0;
    _endless->set_visible(_ammo_endless);
    _ammo->set_visible(!_ammo_endless);
    if (!_ammo_endless) UiText::raw(_ammo, std::to_string(ammo));
    layout_loadout();
}

void Hud::on_shield(int charges) {
    _shield = charges;
    for (int i = 0; i < SHIELD_PIPS; ++i) {
        set_image(_pips[size_t(i)], UiIcons::shield_pip(i < charges));
        _pips[size_t(i)]->set_visible(charges > 0);
    }
    layout_loadout();
}

void Hud::on_grenades(int count) {
    _pots = count;
    for (int i = 0; i < POT_ICONS_MAX; ++i) _pot_icons[size_t(i)]->set_visible(i < std::min(count, POT_ICONS_MAX));
    bool extra = count > POT_ICONS_MAX;
    _extra_pots->set_visible(extra);
    if (extra) UiText::raw(_extra_pots, "+" + std::to_string(count - POT_ICONS_MAX));
    layout_loadout();
}

// ---- score -----------------------------------------------------------------------------------

void Hud::layout_score() {
    float body_row = float(UiInk::row_height(UiI18n::SIZE_BODY));
    float width = std::max(text_w(_score_digits), text_w(_score_caption)) + 2 * PAD;
    float height = 2 * LEAD + body_row + float(UiInk::row_height(UiI18n::SIZE_HEAD));
    _score_plate->set_size({width, height});
    float inset = TouchEnv::available() ? TOUCH_MARGIN : PAD;
    _score_plate->set_position({std::round(UiLayout::size(this).x - inset - width), 4});
    put_text(_score_caption, PAD, width - PAD, LEAD, body_row);
    put_text(_score_digits, PAD, width - PAD, LEAD + body_row, float(UiInk::row_height(UiI18n::SIZE_HEAD)));
}

int Hud::roll_step(int shown, int target, double delta) {
    if (shown == target) return shown;
    int gap = target - shown;
    if (gap < 0) return target;
    int add = std::max(1, int(double(gap) * SCORE_ROLL_RATE * delta));
    return std::min(target, shown + add);
}

void Hud::roll_score(double delta) {
    if (_shown_score == _target_score) return;
    _shown_score = roll_step(_shown_score, _target_score, delta);
    UiText::raw(_score_digits, engine::strfmt("%06d", _shown_score));
    UiText::tint(_score_digits, _shown_score < _target_score ? UiInk::GOLD_LIGHT : UiInk::PARCHMENT);
    if (text_w(_score_digits) + 2 * PAD > _score_plate->size().x) layout_score();
    else put_text(_score_digits, PAD, _score_plate->size().x - PAD, LEAD + float(UiInk::row_height(UiI18n::SIZE_BODY)),
                  float(UiInk::row_height(UiI18n::SIZE_HEAD)));
}

// ---- top centre: arena and warden ------------------------------------------------------------

void Hud::place_top_centre() {
    float least = PAD + _column_plate->size().x + GUTTER;
    for (engine::Panel* plate : {_arena_plate, _warden_plate})
        plate->set_position({std::max(UiLayout::centred_x(this, plate->size().x), least), plate->position().y});
    // The combo meter hangs under the score plate, so the top band's middle stays free for
    // the banners and the boss card; its lines are centred on its origin.
    _combo->set_position({std::round(_score_plate->position().x + _score_plate->size().x / 2.0f),
                          std::max(COMBO_Y, _score_plate->position().y + _score_plate->size().y + LEAD)});
}

void Hud::layout_arena() {
    float w = text_w(_arena_text) + 2 * PAD;
    float h = std::max(float(UiInk::band(UiI18n::SIZE_BODY)), UiText::text_height(_arena_text) + 2 * LEAD);
    _arena_plate->set_size({w, h});
    put_text(_arena_text, PAD, w - PAD, 0, h);
    place_top_centre();
}

void Hud::on_arena(int count) {
    _arena_plate->show();
    UiText::raw(_arena_text, engine::fill_template(tr("UI_ARENA_COUNTER"), {std::to_string(count)}));
    layout_arena();
    size_check(_arena_plate, {14, float(UiInk::band(UiI18n::SIZE_BODY))});
}

void Hud::layout_warden() {
    float th = text_h(_warden_title);
    Vector2 bar = _warden_bar->size();
    float w = std::max(2 * PAD + text_w(_warden_title) + GUTTER + PHASE_LANE, 2 * PAD + bar.x);
    float h = 9 + th + bar.y;
    _warden_plate->set_size({w, h});
    put_text(_warden_title, PAD, w - PAD, LEAD, th);
    float pw = text_w(_phase);
    _phase->set_position({0, 0});
    _phase->set_size({pw, th});
    _phase_box->set_size({pw, th});
    _phase_box->set_pivot({pw / 2, th / 2});
    _phase_box->set_position({UiI18n::is_rtl() ? PAD : w - PAD - pw, LEAD});
    _warden_bar->set_position({std::round((w - bar.x) / 2), 6 + th});
    place_top_centre();
}

int Hud::warden_lit(int hp, int max_hp, int total) {
    if (hp <= 0) return 0;
    double share = double(hp) / double(std::max(max_hp, 1));
    return std::max(1, int(std::ceil(share * total - 1e-9)));
}

void Hud::on_warden_spawned() {
    _arena_plate->hide();
    _warden_plate->show();
    set_alpha(_warden_plate, 0.0f);
    fade(create_tween(), _warden_plate, 1.0f, 0.5);
    size_check(_warden_plate, {40, 20});

    // The boss card.
    auto art = engine::Texture::load(BOSS_CARD_IMAGE);
    Vector2 art_size = art ? art->size() : Vector2{};
    if (art) _boss_art->set_texture(art);
    _boss_art->set_size(art_size);
    Vector2 card = art_size + Vector2{2 * PAD, 2 * PAD};
    _boss_card->set_size(card);
    _boss_back->set_size(card);
    _boss_card->set_pivot(card / 2.0f);
    _card_placed = false;
    place_boss_card();
    kill(_card_anim);
    _boss_card->show();
    set_alpha(_boss_card, 0.0f);
    _boss_card->set_scale({1.08f, 1.08f});
    size_check(_boss_card, {40, 40});
    HudBox* box = _boss_card;
    engine::Tween* t = create_tween();
    fade(t, box, 1.0f, BOSS_CARD_IN);
    t->parallel();
    settle(t, box, 1.0f, BOSS_CARD_IN).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    t->tween_interval(BOSS_CARD_HOLD);
    fade(t, box, 0.0f, BOSS_CARD_OUT);
    t->tween_callback([box] { box->hide(); });
    _card_anim = t;
}

void Hud::on_warden_damaged(int hp, int max_hp) {
    _warden_total = std::clamp(max_hp, 1, WARDEN_PIPS);
    _warden_lit = warden_lit(hp, max_hp, _warden_total);
    set_image(_warden_bar, UiIcons::boss_pip_bar(_warden_lit, _warden_total));
    layout_warden();
    if (!_warden_plate->is_visible()) return;
    engine::Tween* t = create_tween();
    tint(t, _warden_plate, Color(1.6f, 1.6f, 1.6f, 1.0f), 0.04);
    tint(t, _warden_plate, WHITE, 0.14);
}

void Hud::on_warden_phase(int phase) {
    std::string numeral;
    if (phase > 0 && UiI18n::is_rtl()) numeral = std::to_string(phase);
    else if (phase > 0 && phase < int(PHASE_NUMERALS.size())) numeral = PHASE_NUMERALS[size_t(phase)];
    if (numeral.empty()) {
        _phase_box->hide();
        return;
    }
    UiText::raw(_phase, numeral);  // Persian digits in Persian
    _phase_box->show();
    layout_warden();
    _phase_box->set_scale({1.6f, 1.6f});
    settle(create_tween(), _phase_box, 1.0f, 0.22).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    UiHaptics::heavy();
}

void Hud::on_warden_died() {
    _phase_box->hide();
    if (!_warden_plate->is_visible()) return;
    engine::Panel* plate = _warden_plate;
    engine::Tween* t = create_tween();
    tint(t, plate, UiInk::GOLD_LIGHT, 0.12);
    fade(t, plate, 0.0f, 0.5);
    t->tween_callback([plate] {
        plate->hide();
        set_rgb(plate, WHITE);
    });
}

std::vector<engine::Rect2> Hud::top_band_taken(bool with_banner) const {
    std::vector<engine::Rect2> taken;
    auto add = [&](const engine::Control* c, Vector2 at) {
        if (c && c->is_visible()) taken.push_back({at - Vector2{LEAD, LEAD}, c->size() + Vector2{2 * LEAD, 2 * LEAD}});
    };
    for (const engine::Control* plate : {static_cast<const engine::Control*>(_column_plate), static_cast<const engine::Control*>(_loadout_plate),
                                         static_cast<const engine::Control*>(_score_plate), static_cast<const engine::Control*>(_arena_plate),
                                         static_cast<const engine::Control*>(_warden_plate)})
        add(plate, plate->position());
    // The promotion card counts where it stands once it has slid in.
    add(_promo, {PROMO_LEFT, _promo->position().y});
    if (_combo_shown) {
        for (const engine::Label* line : {_combo_mult, _combo_chain})
            taken.push_back({_combo->position() + line->position() - Vector2{LEAD, LEAD}, line->size() + Vector2{2 * LEAD, 2 * LEAD}});
    }
    if (with_banner) add(_banner_plate, _banner_plate->position());
    return taken;
}

void Hud::add_actors(std::vector<engine::Rect2>& taken) {
    if (!tree()) return;
    const engine::Transform2D view = tree()->ext<engine::Viewport>().canvas_transform();
    // A box over a figure standing at `feet` in the world, in canvas px.
    auto figure = [&](Vector2 feet, Vector2 size) {
        const Vector2 a = view.xform(feet - Vector2{size.x / 2.0f, size.y}), b = view.xform(feet + Vector2{size.x / 2.0f, 4.0f});
        taken.push_back({a, b - a});
    };
    if (engine::Node2D* hero = player()) figure(hero->global_position(), HERO_BOX);
    // Where the warden is drawn: its figure trails the body after a blink.
    if (engine::Node2D* warden = _warden.get()) {
        auto* figure_node = dynamic_cast<engine::Node2D*>(warden->find_child("Visual", false));
        _warden_at = (figure_node ? figure_node : warden)->global_position();
    }
    if (_warden_at) figure(*_warden_at, WARDEN_BOX);
}

void Hud::find_warden() {
    _warden.reset();
    if (!tree()) return;
    for (engine::Node* node : tree()->nodes_in_group(Groups::ENEMIES))
        if (auto* warden = dynamic_cast<Warden*>(node)) _warden = engine::Ref<engine::Node2D>(warden);
}

float Hud::free_top(Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit) const {
    const std::optional<Vector2> spot = free_spot(size, taken, from, limit, false);
    return spot ? spot->y : -1.0f;
}

std::optional<Vector2> Hud::free_spot(Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit,
                                      bool sideways) const {
    const float centred = UiLayout::centred_x(this, size.x);
    const float right_most = UiLayout::size(this).x - size.x;
    for (float y = from; y + size.y <= limit; y += 1.0f) {
        // The centre first, then ever further to either side.
        for (float shift = 0.0f; shift <= (sideways ? right_most : 0.0f); shift += 2.0f * LEAD) {
            for (float x : {centred + shift, centred - shift}) {
                if (x < 0.0f || x > right_most) continue;
                const engine::Rect2 box{{x, y}, size};
                bool clear = true;
                for (const engine::Rect2& t : taken)
                    if (box.intersects(t)) {
                        clear = false;
                        break;
                    }
                if (clear) return Vector2{x, y};
                if (shift == 0.0f) break;
            }
        }
    }
    return std::nullopt;
}

void Hud::place_boss_card() {
    const Vector2 card = _boss_card->size();
    const float h = UiLayout::size(this).y;
    // The card may stand beside the warden plate when the middle of the band is taken.
    std::vector<engine::Rect2> taken = top_band_taken(true);
    std::vector<engine::Rect2> actors;
    add_actors(actors);
    // Placed again when the plates change, or when the hero or the warden came under it.
    const engine::Rect2 now{_boss_card->position(), card};
    const bool covers = std::any_of(actors.begin(), actors.end(), [&](const engine::Rect2& a) { return a.intersects(now); });
    if (taken == _card_taken && _card_placed && !covers) return;
    _card_taken = taken;
    _card_placed = true;
    taken.insert(taken.end(), actors.begin(), actors.end());
    if (const std::optional<Vector2> spot = free_spot(card, taken, WARDEN_Y, std::round(h * CARD_BAND), true)) {
        _boss_card->set_position(*spot);
        return;
    }
    // No room left in the band (a long banner came at the warden's entrance): the card bows
    // out rather than cover the warden.
    kill(_card_anim);
    _boss_card->hide();
}

// ---- banner ----------------------------------------------------------------------------------

void Hud::fit_banner() {
    float max_w = UiLayout::size(this).x - 4 * PAD;
    UiText::fit_width(_banner_text, max_w, UiText::MIN_FIT_SIZE);
    fit_banner_box();
}

void Hud::fit_banner_box() {
    float w = _banner_text->size().x;
    float h = std::max(float(UiInk::band(UiI18n::SIZE_DISPLAY)), UiText::text_height(_banner_text) + 2 * LEAD);
    _banner_plate->set_size({w + 2 * PAD, h});
    _banner_text->set_position({PAD, 0});
    _banner_text->set_size({w, h});
}

void Hud::place_banner() {
    // The widest banner that finds room in the top band: the full text first, then narrower
    // fits of it, so that it squeezes between the plates before it ever drops lower.
    const Vector2 screen = UiLayout::size(this);
    const float limit = std::round(screen.y * BANNER_BAND);
    std::vector<engine::Rect2> taken = top_band_taken(false);
    _banner_taken = taken;
    add_actors(taken);  // where the hero and the warden stand as it comes
    const float widest = screen.x - 4 * PAD;
    for (float max_w = widest; max_w >= 8.0f * PAD; max_w -= 2.0f * PAD) {
        UiText::fit_width(_banner_text, max_w, UiText::MIN_FIT_SIZE);
        if (UiText::width(_banner_text) > max_w) break;  // clipped even at the least size: narrower cannot help
        fit_banner_box();
        const float y = free_top(_banner_plate->size(), taken, WARDEN_Y, limit);
        if (y >= 0.0f) {
            _banner_plate->set_position({UiLayout::centred_x(this, _banner_plate->size().x), y});
            return;
        }
    }
    // No room: the full text under every plate of the band.
    fit_banner();
    float y = BANNER_Y;
    for (const engine::Rect2& t : taken) y = std::max(y, t.position.y + t.size.y);
    _banner_plate->set_position({UiLayout::centred_x(this, _banner_plate->size().x), std::round(y)});
}

void Hud::mirror_banner() {
    engine::Label* label = _banner_label.get();
    std::string text = label ? label->text() : std::string();
    bool live = label && label->is_visible() && !text.empty();
    if (live == _banner_live_seen && text == _banner_seen) return;
    _banner_live_seen = live;
    _banner_seen = text;
    kill(_banner_fade);
    if (!live) {
        _banner_plate->hide();
        _banner_shown = false;
        return;
    }
    UiText::raw(_banner_text, text);
    place_banner();
    _banner_plate->show();
    _banner_shown = true;
    set_alpha(_banner_plate, 0.0f);
    engine::Tween* t = create_tween();
    fade(t, _banner_plate, 1.0f, BANNER_FADE);
    _banner_fade = t;
    size_check(_banner_plate, {14, float(UiInk::band(UiI18n::SIZE_BODY))});
}

// ---- combo, promotion, checkpoint, death, hits -----------------------------------------------

void Hud::set_combo_visible(bool on) {
    if (on == _combo_shown) return;
    _combo_shown = on;
    kill(_combo_fade);
    engine::Tween* t = create_tween();
    fade(t, _combo, on ? 1.0f : 0.0f, on ? 0.08 : 0.3);
    _combo_fade = t;
}

void Hud::on_combo(int count, int mult) {
    if (count < COMBO_MIN) {
        set_combo_visible(false);
        return;
    }
    UiText::raw(_combo_mult, "\u00D7" + std::to_string(mult));
    UiText::raw(_combo_chain, engine::fill_template(tr("UI_COMBO_CHAIN"), {std::to_string(count)}));
    float mh = text_h(_combo_mult);
    _combo_mult->set_position({-std::round(text_w(_combo_mult) / 2), 0});
    _combo_mult->set_size({text_w(_combo_mult), mh});
    _combo_chain->set_position({-std::round(text_w(_combo_chain) / 2), mh});
    _combo_chain->set_size({text_w(_combo_chain), text_h(_combo_chain)});
    _combo->show();
    _combo->set_scale({1.35f, 1.35f});
    settle(create_tween(), _combo, 1.0f, 0.25).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    set_combo_visible(true);
}

void Hud::place_promo() {
    if (!_promo) return;
    _promo->set_position({_promo->position().x, _loadout_plate->position().y + _loadout_plate->size().y + LEAD});
}

void Hud::on_promoted(const std::string& name_key, const std::string& blurb_key) {
    UiText::key(_promo_name, name_key);
    UiText::key(_promo_passive, blurb_key);
    float nh = text_h(_promo_name);
    float ph = text_h(_promo_passive);
    float w = 2 * PAD + std::max(text_w(_promo_name), text_w(_promo_passive));
    _promo->set_size({w, 2 * LEAD + nh + ph});
    put_text(_promo_name, PAD, w - PAD, LEAD, nh);
    put_text(_promo_passive, PAD, w - PAD, LEAD + nh, ph);
    _promo->show();
    place_promo();
    _promo->set_position({-w, _promo->position().y});
    size_check(_promo, {14, 14});
    if (_banner_shown) place_banner();

    kill(_promo_slide);
    engine::Panel* card = _promo;
    engine::Tween* t = create_tween();
    slide_x(t, card, PROMO_LEFT, PROMO_SLIDE).set_trans(engine::Trans::BACK).set_ease(engine::Ease::OUT);
    t->tween_interval(PROMO_HOLD);
    slide_x(t, card, -w, PROMO_SLIDE).set_trans(engine::Trans::BACK).set_ease(engine::Ease::IN);
    t->tween_callback([card] { card->hide(); });
    _promo_slide = t;

    set_rgb(_portraits[0], UiInk::GOLD_LIGHT);
    tint(create_tween(), _portraits[0], WHITE, 0.6);
}

void Hud::on_checkpoint(Vector2 pos) {
    popup(tr("UI_PROGRESS_BANKED"), pos, UiInk::GOLD);
    for (engine::Panel* plate : {_column_plate, _loadout_plate, _score_plate}) {
        engine::Tween* t = create_tween();
        tint(t, plate, UiInk::GOLD_LIGHT, 0.18);
        tint(t, plate, WHITE, 0.55);
    }
}

void Hud::on_player_died() {
    UiHaptics::medium();
    kill(_pulse);
    engine::TextureRect* front = _portraits[0];
    engine::Tween* t = create_tween();
    tint(t, front, UiInk::CRIMSON, 0.05);
    tint(t, front, UiInk::FLAME, 0.08);
    tint(t, front, WHITE, 0.2);

    // The column plate shakes about its home: a swing of 3 * (1 - i / 5), alternating sides.
    engine::Panel* plate = _column_plate;
    engine::Tween* shake = create_tween();
    for (int i = 0; i < 5; ++i) {
        float swing = 3.0f * (1.0f - float(i) / 5.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
        slide_x(shake, plate, COLUMN_HOME.x + swing, 0.04);
    }
    slide_x(shake, plate, COLUMN_HOME.x, 0.04);
}

Hud::Edge Hud::edge_for_hit(Vector2 from_dir) {
    Vector2 toward = -from_dir;  // from the hero toward the source
    if (std::fabs(toward.x) >= std::fabs(toward.y)) return toward.x > 0 ? Edge::RIGHT : Edge::LEFT;
    return toward.y > 0 ? Edge::BOTTOM : Edge::TOP;
}

void Hud::on_player_hit(Vector2 from_dir) {
    UiHaptics::light();
    engine::TextureRect* edge = _edges[size_t(edge_for_hit(from_dir))];
    engine::Tween* t = create_tween();
    fade(t, edge, HIT_FLASH_ALPHA, HIT_FLASH_IN);
    fade(t, edge, 0.0f, HIT_FLASH_OUT);
}

void Hud::layout_hit_edges() {
    Vector2 s = UiLayout::size(this);
    const float d = float(HIT_EDGE_DEPTH);
    _edges[0]->set_rect({{0, 0}, {d, s.y}});
    _edges[1]->set_rect({{s.x - d, 0}, {d, s.y}});
    _edges[2]->set_rect({{0, 0}, {s.x, d}});
    _edges[3]->set_rect({{0, s.y - d}, {s.x, d}});
}

void Hud::popup(const std::string& text, Vector2 pos, Color colour) {
    if (_popups) _popups->pop(text, pos, colour, 1.0f);
}

// ---- reticle ---------------------------------------------------------------------------------

std::shared_ptr<engine::Texture> Hud::reticle_texture(int sector) {
    auto it = _reticle_cache.find(sector);
    if (it != _reticle_cache.end()) return it->second;
    auto tex = UiIcons::texture(UiIcons::reticle(UiIcons::sector_dir(sector)));
    _reticle_cache.emplace(sector, tex);
    return tex;
}

void Hud::on_aim(Vector2 direction) {
    _aim_dir = direction;
    int sector = UiIcons::sector_of(direction);
    if (sector != _aim_sector) {
        _aim_sector = sector;
        _reticle->set_texture(reticle_texture(sector));
    }
    _reticle_live = RETICLE_HOLD;
}

void Hud::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    if (dynamic_cast<engine::InputEventMouseMotion*>(&event)) _reticle_live = RETICLE_HOLD;
}

engine::Node2D* Hud::player() {
    if (engine::Node2D* p = _player.get()) return p;
    if (!tree()) return nullptr;
    _player = dynamic_cast<engine::Node2D*>(tree()->first_in_group("player"));
    return _player.get();
}

void Hud::update_reticle(double delta) {
    bool held = false;
    if (tree()) {
        engine::Input& input = engine::Input::of(*tree());
        for (const char* action : AIM_ACTIONS)
            if (input.map().has_action(action) && input.is_action_pressed(action)) held = true;
    }
    _reticle_live = held ? RETICLE_HOLD : std::max(0.0, _reticle_live - delta);
    engine::Node2D* hero = player();
    if (_reticle_live <= 0.0 || !hero) {
        _reticle->hide();
        return;
    }
    Vector2 world = hero->global_position() + _aim_dir * RETICLE_RADIUS;
    Vector2 centre = tree()->ext<engine::Viewport>().canvas_transform().xform(world);
    float half = float(RETICLE_SIZE) / 2.0f;
    _reticle->set_position({std::round(centre.x - half), std::round(centre.y - half)});
    set_alpha(_reticle, float(std::min(_reticle_live / RETICLE_FADE, 1.0)));
    _reticle->show();
}

// ---- every frame -----------------------------------------------------------------------------

void Hud::_process(double delta) {
    read_column();
    roll_score(delta);
    mirror_banner();
    // The band changes as plates come and go; the banner finds its place again.
    if (_banner_shown && top_band_taken(false) != _banner_taken) place_banner();
    if (_boss_card->is_visible()) place_boss_card();
    update_reticle(delta);
}

void Hud::size_check(const engine::Control* plate, Vector2 floor) const {
    if (!engine::Os::is_debug_build()) return;
    Vector2 s = plate->size();
    if (s.x >= floor.x && s.y >= floor.y) return;
    engine::Log::error(engine::strfmt("HUD plate '%s' shown before it was sized: %s (floor %sx%s)", plate->name(),
                                      size_text(s), engine::strfmt("%g", double(floor.x)),
                                      engine::strfmt("%g", double(floor.y))));
}
