#include "src/ui/hud/hud.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/canvas_item.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_events.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/levels/boss_name.hpp"
#include "src/levels/level_loader.hpp"
#include "src/lib/touch_env.hpp"
#include "src/ui/hud/arena_plate.hpp"
#include "src/ui/hud/banner_plate.hpp"
#include "src/ui/hud/boss_card.hpp"
#include "src/ui/hud/column_plate.hpp"
#include "src/ui/hud/combo_meter.hpp"
#include "src/ui/hud/hit_edges.hpp"
#include "src/ui/hud/hud_kit.hpp"
#include "src/ui/hud/loadout_plate.hpp"
#include "src/ui/hud/promo_card.hpp"
#include "src/ui/hud/reticle.hpp"
#include "src/ui/hud/score_plate.hpp"
#include "src/ui/hud/score_popups.hpp"
#include "src/ui/hud/warden_plate.hpp"
#include "src/ui/lib/ui_haptics.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/weapons/loadout.hpp"

namespace {

using engine::Vector2;

constexpr float PAD = HudKit::PAD;
constexpr float GUTTER = HudKit::GUTTER;
constexpr float LEAD = HudKit::LEAD;

}  // namespace

Hud::Hud() : engine::Control("Hud") { set_mouse_filter(engine::MouseFilter::IGNORE); }

Hud::~Hud() = default;

void Hud::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    UiLayout::pin(this);
    set_size(UiLayout::size(this));
    // The runner's labels are found before our own plates stand, which no search may take
    // for theirs.
    for (const char* name : {"ScoreLabel", "LoadoutLabel", "ColumnLabel"})
        if (engine::Label* l = runner_label(name)) l->hide();
    engine::Label* column_label = runner_label("ColumnLabel");
    engine::Label* banner_label = runner_label("Banner");
    build();
    _column->follow(column_label);
    _banner->follow(banner_label);
    listen();
    apply_qa();
    UiLayout::follow(
        this, [this] { relayout(); }, "hud");
    rebuild_column();
    _loadout->set_weapon(std::string(Loadout::BOW), -1);
    _loadout->set_shield(0);
    _loadout->set_grenades(0);
    place_promo();
}

engine::Node* Hud::runner_label_root() {
    // The runner's labels live anywhere in the mission scene: search from its top.
    engine::Node* top = this;
    while (top->parent() && (!tree() || top->parent() != tree()->root())) top = top->parent();
    return top;
}

engine::Label* Hud::runner_label(const char* name) {
    return dynamic_cast<engine::Label*>(runner_label_root()->find_child(name, true));
}

void Hud::build() {
    _column = add_child(std::make_unique<ColumnPlate>());
    _loadout = add_child(std::make_unique<LoadoutPlate>());
    _loadout->set_position({PAD, 4});
    _score = add_child(std::make_unique<ScorePlate>());
    _arena = add_child(std::make_unique<ArenaPlate>());
    _arena->set_position({0, 4});
    _banner = add_child(std::make_unique<BannerPlate>());
    _banner->set_position({0, BANNER_Y});
    _warden = add_child(std::make_unique<WardenPlate>());
    _warden->set_position({0, WardenPlate::WARDEN_Y});
    _boss_card = add_child(std::make_unique<BossCard>());
    _combo = add_child(std::make_unique<ComboMeter>());
    _promo = add_child(std::make_unique<PromoCard>());
    _reticle = add_child(std::make_unique<Reticle>());
    _edges = std::make_unique<HitEdges>(this);
    _popups = add_child(std::make_unique<ScorePopups>());
}

void Hud::listen() {
    Events* bus = Events::instance();
    if (!bus) return;
    bus->weapon_changed.connect(this, [this](const std::string& kind, int ammo) {
        _loadout->set_weapon(kind, ammo);
        place_promo();
    });
    bus->shield_changed.connect(this, [this](int charges) {
        _loadout->set_shield(charges);
        place_promo();
    });
    bus->grenades_changed.connect(this, [this](int count) {
        _loadout->set_grenades(count);
        place_promo();
    });
    auto arena = [this](int count) {
        _arena->set_count(count);
        place_top_centre();
    };
    bus->arena_started.connect(this, arena);
    bus->arena_progress.connect(this, arena);
    bus->arena_cleared.connect(this, [this] { _arena->hide(); });
    bus->boss_spawned.connect(this, [this](const std::string&, Vector2) { on_boss_spawned(); });
    bus->warden_spawned.connect(this, [this](Vector2 at) { on_warden_spawned(at); });
    bus->warden_damaged.connect(this, [this](int hp, int max_hp) {
        _warden->set_health(hp, max_hp);
        place_top_centre();
    });
    bus->warden_phase.connect(this, [this](int phase, Vector2 at) {
        _figures.warden_moved(at);
        if (!_warden->set_phase(phase)) return;
        place_top_centre();
        UiHaptics::heavy();
    });
    bus->warden_died.connect(this, [this](Vector2) {
        _figures.warden_died();
        _warden->leave();
    });
    bus->score_changed.connect(this, [this](int total) { _score->set_target(total); });
    bus->combo_changed.connect(this, [this](int count, int mult) { _combo->set_chain(count, mult); });
    bus->style_bonus.connect(this, [this](const std::string& kind, int points, Vector2 pos) {
        std::string word = UiKit::tr(kind == "sagaris" ? "UI_STYLE_SAGARIS" : "UI_STYLE_AIRBORNE");
        popup(engine::strfmt("+%d %s", points, word), pos, UiInk::GOLD);
    });
    bus->enemy_killed_by.connect(this, [this](int points, const std::string& kind, Vector2 pos) {
        if (kind == "melee") UiHaptics::light();
        if (points > 0) popup("+" + std::to_string(points), pos, UiInk::SAFFRON);
    });
    bus->captive_freed.connect(this, [this](Vector2 pos) { popup(UiKit::tr("UI_IMMORTAL_FREED"), pos, UiInk::GOLD); });
    bus->checkpoint_reached.connect(this, [this](Vector2 pos) { on_checkpoint(pos); });
    bus->player_died.connect(this, [this] {
        UiHaptics::medium();
        _column->fall();
    });
    bus->player_hit.connect(this, [this](const std::string&, Vector2 from_dir) {
        UiHaptics::light();
        _edges->flash(from_dir);
    });
    bus->promoted.connect(this, [this](const std::string& name_key, const std::string&, const std::string& blurb_key) {
        on_promoted(name_key, blurb_key);
    });
    bus->aim_changed.connect(this, [this](Vector2 dir) { _reticle->aim(dir); });
    bus->mission_won.connect(this, [this] {
        _combo->set_shown(false);
        _won = true;
    });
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
            if (engine::Label* banner = _banner->banner_label()) {
                banner->set_text(engine::fill_template(UiKit::tr("GAMEPLAY_BANNER_ERASED_BY"),
                                                       {UiKit::tr("GAMEPLAY_KILLER_SEALBEARER_BASH")}));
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
        _loadout->layout();
        place_promo();
        if (_warden->is_visible())
            title_boss();  // lays the plate out in the new language
        else
            _warden->layout();
        place_top_centre();
        relayout();
    });
}

void Hud::relayout() {
    set_size(UiLayout::size(this));
    if (_popups) _popups->set_size(size());
    layout_score();
    place_top_centre();
    if (_banner->is_shown()) place_banner();
    _card_placed = false;
    if (_boss_card->is_visible()) place_boss_card();
    _edges->layout(UiLayout::size(this));
}

void Hud::rebuild_column() {
    const bool wider = _column->rebuild();
    _loadout->set_position({PAD, ColumnPlate::COLUMN_HOME.y + _column->size().y});
    place_promo();
    if (wider) place_top_centre();
}

void Hud::layout_score() {
    _score->layout();
    float inset = TouchEnv::available() ? TOUCH_MARGIN : PAD;
    _score->set_position({std::round(UiLayout::size(this).x - inset - _score->size().x), 4});
}

void Hud::place_top_centre() {
    float least = PAD + _column->size().x + GUTTER;
    for (engine::Panel* plate : std::initializer_list<engine::Panel*>{_arena, _warden})
        plate->set_position({std::max(UiLayout::centred_x(this, plate->size().x), least), plate->position().y});
    // The combo meter hangs under the score plate, so the top band's middle stays free for
    // the banners and the boss card; its lines are centred on its origin.
    _combo->set_position({std::round(_score->position().x + _score->size().x / 2.0f),
                          std::max(COMBO_Y, _score->position().y + _score->size().y + LEAD)});
}

void Hud::place_promo() {
    _promo->set_position({_promo->position().x, _loadout->position().y + _loadout->size().y + LEAD});
}

std::vector<engine::Rect2> Hud::top_band_taken(bool with_banner) const {
    std::vector<engine::Rect2> taken;
    auto add = [&](const engine::Control* c, Vector2 at) {
        if (c && c->is_visible()) taken.push_back({at - Vector2{LEAD, LEAD}, c->size() + Vector2{2 * LEAD, 2 * LEAD}});
    };
    for (const engine::Control* plate :
         std::initializer_list<const engine::Control*>{_column, _loadout, _score, _arena, _warden})
        add(plate, plate->position());
    // The promotion card counts where it stands once it has slid in.
    add(_promo, {PromoCard::PROMO_LEFT, _promo->position().y});
    if (_combo->is_shown()) {
        for (const engine::Label* line : {_combo->mult(), _combo->chain()})
            taken.push_back({_combo->position() + line->position() - Vector2{LEAD, LEAD},
                             line->size() + Vector2{2 * LEAD, 2 * LEAD}});
    }
    if (with_banner) add(_banner, _banner->position());
    // While the boss card has claimed its place the banner keeps clear of it.
    else if (_card_claims_band)
        add(_boss_card, _boss_card->position());
    return taken;
}

float Hud::free_top(Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit) const {
    const std::optional<Vector2> spot = free_spot(size, taken, from, limit, Reach::CENTRE);
    return spot ? spot->y : -1.0f;
}

std::optional<Vector2> Hud::free_spot(Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit,
                                      Reach reach) const {
    const float centred = UiLayout::centred_x(this, size.x);
    const float right_most = UiLayout::size(this).x - size.x;
    // Sideways, a box can only be nearer the centre than its best clear spot by touching a
    // taken edge: the candidates are the centre and the whole pixels beside each rectangle.
    std::vector<float> xs{centred};
    if (reach != Reach::CENTRE)
        for (const engine::Rect2& t : taken) {
            xs.push_back(std::ceil(t.end().x));
            xs.push_back(std::floor(t.position.x - size.x));
        }
    std::sort(xs.begin(), xs.end(), [centred, reach](float a, float b) {
        const float da = std::abs(a - centred), db = std::abs(b - centred);
        if (reach == Reach::SIDES_IN) return da != db ? da > db : a < b;
        return da != db ? da < db : a > b;
    });
    for (float y = from; y + size.y <= limit; y += 1.0f)
        for (float x : xs) {
            if (x < 0.0f || x > right_most) continue;
            const engine::Rect2 box{{x, y}, size};
            if (std::none_of(taken.begin(), taken.end(), [&](const engine::Rect2& t) { return box.intersects(t); }))
                return Vector2{x, y};
        }
    return std::nullopt;
}

void Hud::place_boss_card() {
    const Vector2 card = _boss_card->size();
    const float limit = std::round(UiLayout::size(this).y * CARD_BAND);
    std::vector<engine::Rect2> actors;
    _figures.add_boxes(tree(), actors);
    auto with_actors = [&](std::vector<engine::Rect2> taken) {
        taken.insert(taken.end(), actors.begin(), actors.end());
        return taken;
    };
    // The card may stand beside the warden plate when the middle of the band is taken.
    const std::vector<engine::Rect2> taken = with_actors(top_band_taken(true));
    // Once placed it keeps its spot while nothing comes over it (a plate, the banner, the hero
    // or the warden), so that it never chases the banner round the band.
    const engine::Rect2 now{_boss_card->position(), card};
    const bool clear = now.end().y <= limit &&
        std::none_of(taken.begin(), taken.end(), [&](const engine::Rect2& t) { return t.intersects(now); });
    if (_card_placed && clear) return;
    _card_placed = true;
    const bool claimed = _card_claims_band;
    _card_claims_band = false;
    // A card the banner already makes room for keeps that claim while it shows.
    std::optional<Vector2> spot;
    if (!claimed) spot = free_spot(card, taken, WardenPlate::WARDEN_Y, limit, Reach::CENTRE_OUT);
    if (!spot) {
        // The entrance banner leaves no room beside it (at 16:9 the plates, the banner and the
        // warden's figure fill the band): the card takes its place clear of the plates and the
        // figures for its short showing, as far to a side as it finds room so that the centred
        // banner keeps the most, and the banner makes room around it while it can stay in its
        // own band.
        spot = free_spot(card, with_actors(top_band_taken(false)), WardenPlate::WARDEN_Y, limit, Reach::SIDES_IN);
        _card_claims_band = spot.has_value();
    }
    if (!spot) {
        // Not even the plates and the figures leave room: the card bows out rather than cover
        // the warden.
        _boss_card->bow_out();
        if (claimed && _banner->is_shown()) place_banner();
        return;
    }
    _boss_card->set_position(*spot);
    // The banner makes room (or, finding none in its band, sends the card off).
    if ((claimed || _card_claims_band) && _banner->is_shown()) place_banner();
}

void Hud::place_banner() {
    // The widest banner that finds room in the top band: the full text first, then narrower
    // fits of it, so that it squeezes between the plates before it ever drops lower.
    const Vector2 screen = UiLayout::size(this);
    const float limit = std::round(screen.y * BANNER_BAND);
    std::vector<engine::Rect2> taken = top_band_taken(false);
    _banner_taken = taken;
    _figures.add_boxes(tree(), taken);  // where the hero and the warden stand as it comes
    const float widest = screen.x - 4 * PAD;
    for (float max_w = widest; max_w >= 8.0f * PAD; max_w -= 2.0f * PAD) {
        if (!_banner->fit_within(max_w)) break;  // clipped even at the least size: narrower cannot help
        const float y = free_top(_banner->size(), taken, WardenPlate::WARDEN_Y, limit);
        if (y >= 0.0f) {
            _banner->set_position({UiLayout::centred_x(this, _banner->size().x), y});
            return;
        }
    }
    // No room beside a card that claimed its place: the card bows out and the banner has the
    // band (a death banner over a busy entrance).
    if (_card_claims_band) {
        _card_claims_band = false;
        _boss_card->bow_out();
        place_banner();
        return;
    }
    // No room: the full text under every plate of the band.
    _banner->fit(widest);
    float y = BANNER_Y;
    for (const engine::Rect2& t : taken) y = std::max(y, t.position.y + t.size.y);
    _banner->set_position({UiLayout::centred_x(this, _banner->size().x), std::round(y)});
}

void Hud::step_aside_for_tally() {
    // The tally plate grows to fill a 16:9 screen: after the win the column, loadout and score
    // plates it would cover make way for it, and come back when it leaves them room.
    if (!_tally.get())
        if (engine::Node* menu = runner_label_root()->find_child("TallyPlate", true))
            _tally = engine::Ref<engine::Control>(dynamic_cast<engine::Control*>(menu->find_child("Plate", false)));
    const engine::Control* tally = _tally.get();
    const bool shown = tally && tally->is_visible_in_tree();
    const engine::Rect2 over =
        shown ? engine::Rect2{tally->global_transform().xform(Vector2{}), tally->size()} : engine::Rect2{};
    for (engine::Control* plate : std::initializer_list<engine::Control*>{_column, _loadout, _score}) {
        const engine::Rect2 box{plate->position() - Vector2{LEAD, LEAD}, plate->size() + Vector2{2 * LEAD, 2 * LEAD}};
        plate->set_visible(!(shown && over.intersects(box)));
    }
}

void Hud::on_boss_spawned() {
    // Either boss fights under its own name, the level's record giving it; the gate boss's
    // bar counts its jambs' health.
    title_boss();
    _arena->hide();
    _warden->enter();
    place_top_centre();
}

void Hud::title_boss() {
    std::shared_ptr<const LevelData> level = LevelLoader::current();
    _warden->set_title(level ? BossName::title(level->boss) : std::string());
}

void Hud::on_warden_spawned(Vector2 at) {
    _figures.warden_came(tree(), at);
    _boss_card->load_art();
    _card_placed = false;
    place_boss_card();
    _boss_card->enter();
}

void Hud::on_promoted(const std::string& name_key, const std::string& blurb_key) {
    _promo->present(name_key, blurb_key);
    place_promo();
    if (_banner->is_shown()) place_banner();
    _column->flash_front();
}

void Hud::on_checkpoint(Vector2 pos) {
    popup(UiKit::tr("UI_PROGRESS_BANKED"), pos, UiInk::GOLD);
    for (engine::Panel* plate : std::initializer_list<engine::Panel*>{_column, _loadout, _score}) {
        engine::Tween* t = create_tween();
        HudKit::tint(t, plate, UiInk::GOLD_LIGHT, 0.18);
        HudKit::tint(t, plate, HudKit::WHITE, 0.55);
    }
}

void Hud::popup(const std::string& text, Vector2 pos, engine::Color colour) {
    if (_popups) _popups->pop(text, pos, colour, 1.0f);
}

void Hud::_input(engine::InputEvent& event) {
    engine::Control::_input(event);
    if (dynamic_cast<engine::InputEventMouseMotion*>(&event)) _reticle->wake();
}

void Hud::_process(double delta) {
    if (_column->read()) rebuild_column();
    if (_score->roll(delta)) layout_score();
    if (_banner->take_text()) {
        place_banner();
        _banner->fade_in();
    }
    // The band changes as plates come and go; the banner finds its place again.
    if (_won) step_aside_for_tally();
    if (_boss_card->is_visible()) {
        place_boss_card();
    } else if (_card_claims_band) {
        _card_claims_band = false;  // the card has gone: the banner may have the band back
    }
    if (_banner->is_shown() && top_band_taken(false) != _banner_taken) place_banner();
    _reticle->update(delta, _figures.hero(tree()));
}
