#pragma once
// Hud: the heads-up overlay of a mission. Built in code on the design canvas when its scene
// opens, it shows the column of heroes, the loadout, the rolling score, the arena counter, the
// warden's plate and card, the combo meter, the promotion card, the mission banner, the aim
// reticle, the red hit edges and the score popups. It hides the runner's score, loadout and
// column labels, makes the runner's banner label transparent (its visibility stays the
// runner's) and reads the column and banner labels every frame.
//
// It offers no operations: it listens to the event bus from the moment its scene opens until
// the scene is left, and sends nothing back except under its QA drives. It runs with the game:
// paused, it stands still; its times follow the global time scale. Place it in screen space
// (a CanvasLayer) of the mission scene beside the runner's labels.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
class Node2D;
class Panel;
class Texture;
class TextureRect;
}  // namespace engine
class HudBox;
class ScorePopups;

class Hud : public engine::Control {
public:
    static constexpr int COLUMN_BASE = 8;
    static constexpr int COLUMN_CAP = 8;
    static constexpr float PORTRAIT_STEP = 15.0f;        // px
    static constexpr engine::Vector2 COLUMN_HOME{5, 4};
    static constexpr int POT_ICONS_MAX = 5;
    static constexpr int SHIELD_PIPS = 3;
    static constexpr float BANNER_Y = 92.0f;              // the banner's place when the top band is full
    // Banners and the boss card keep to the band at the top of the screen, clear of the
    // play area's middle where the hero and the warden stand: their bottom edge stays above
    // this share of the screen's height.
    static constexpr float BANNER_BAND = 0.42f;
    static constexpr float CARD_BAND = 0.55f;
    // World px a banner or the card keeps clear of around the hero's and the warden's feet
    // alike.
    static constexpr engine::Vector2 HERO_BOX{32.0f, 56.0f};
    static constexpr engine::Vector2 WARDEN_BOX{64.0f, 84.0f};
    static constexpr float WARDEN_Y = 4.0f;
    static constexpr int WARDEN_PIPS = 20;
    static constexpr double PULSE_PERIOD = 0.9;           // s, one beat of the front portrait
    static constexpr float COMBO_Y = 33.0f;
    static constexpr float PROMO_LEFT = 5.0f;
    static constexpr int HIT_EDGE_DEPTH = 56;             // px
    static constexpr float PHASE_LANE = 14.0f;            // px
    static constexpr int RETICLE_SIZE = 17;              // px, the reticle image
    static constexpr float TOUCH_MARGIN = 22.0f;          // px right of the score plate with touch controls

    static constexpr double SCORE_ROLL_RATE = 5.0;        // of the gap per second
    static constexpr int COMBO_MIN = 2;
    static constexpr double PROMO_HOLD = 1.8;             // s
    static constexpr double PROMO_SLIDE = 0.22;           // s
    static constexpr float RETICLE_RADIUS = 40.0f;        // px
    static constexpr double RETICLE_HOLD = 3.0;           // s
    static constexpr double RETICLE_FADE = 0.4;           // s
    static constexpr double HIT_FLASH_IN = 0.05;          // s
    static constexpr double HIT_FLASH_OUT = 0.32;         // s
    static constexpr float HIT_FLASH_ALPHA = 0.62f;
    static constexpr double BOSS_CARD_IN = 0.22;          // s
    static constexpr double BOSS_CARD_HOLD = 1.6;         // s
    static constexpr double BOSS_CARD_OUT = 0.3;          // s
    static constexpr double BANNER_FADE = 0.25;           // s
    static constexpr std::array<const char*, 4> PHASE_NUMERALS = {"", "I", "II", "III"};
    static constexpr std::array<const char*, 4> AIM_ACTIONS = {"aim_left", "aim_right", "aim_up", "aim_down"};
    static constexpr const char* BOSS_CARD_IMAGE = "assets/ui/card_warden.png";
    static constexpr double QA_ARENA_STEP = 0.8;          // s between the arena drive's counts
    static constexpr double QA_PROMO_AFTER = 0.35;        // s from the drive's banner to its promotion

    enum class Edge { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

    Hud();

    // What the plates show now (tests and the element dump read these).
    int shown_score() const { return _shown_score; }
    int target_score() const { return _target_score; }
    int alive() const { return _alive; }
    int pots() const { return _pots; }
    int shield() const { return _shield; }
    bool banner_shown() const { return _banner_shown; }
    bool combo_shown() const { return _combo_shown; }
    int lit_warden_pips() const { return _warden_lit; }
    int warden_pip_total() const { return _warden_total; }
    double reticle_live() const { return _reticle_live; }
    int rebuilds() const { return _rebuilds; }

    engine::Panel* column_plate() const { return _column_plate; }
    engine::TextureRect* portrait(int i) const { return _portraits[size_t(i)]; }
    // The member shown at portrait i and whether it shows alive, as of the last rebuild.
    const std::string& portrait_member(int i) const { return _portrait_ids[size_t(i)]; }
    bool portrait_alive(int i) const { return i < _alive; }
    engine::Label* column_count() const { return _count; }
    engine::Panel* loadout_plate() const { return _loadout_plate; }
    engine::Label* weapon_name() const { return _weapon_name; }
    engine::Label* ammo() const { return _ammo; }
    engine::TextureRect* endless_glyph() const { return _endless; }
    engine::TextureRect* pot_icon(int i) const { return _pot_icons[size_t(i)]; }
    engine::Label* extra_pots() const { return _extra_pots; }
    engine::TextureRect* shield_pip(int i) const { return _pips[size_t(i)]; }
    engine::Panel* score_plate() const { return _score_plate; }
    engine::Label* score_digits() const { return _score_digits; }
    engine::Panel* arena_plate() const { return _arena_plate; }
    engine::Label* arena_text() const { return _arena_text; }
    engine::Panel* banner_plate() const { return _banner_plate; }
    engine::Label* banner_text() const { return _banner_text; }
    engine::Panel* warden_plate() const { return _warden_plate; }
    engine::Label* phase_numeral() const { return _phase; }
    HudBox* boss_card() const { return _boss_card; }
    HudBox* combo_meter() const { return _combo; }
    engine::Label* combo_mult() const { return _combo_mult; }
    engine::Label* combo_chain() const { return _combo_chain; }
    engine::Panel* promo_card() const { return _promo; }
    engine::TextureRect* reticle() const { return _reticle; }
    engine::TextureRect* hit_edge(Edge e) const { return _edges[size_t(e)]; }
    ScorePopups* popups() const { return _popups; }

    // The edge that flashes for a hit whose source lies toward -from_dir of the hero.
    static Edge edge_for_hit(engine::Vector2 from_dir);
    // Lit pips of the warden's bar: 0 at hp <= 0, else max(1, ceil(hp / max_hp * total)).
    static int warden_lit(int hp, int max_hp, int total);
    // The shown score after one frame of the roll.
    static int roll_step(int shown, int target, double delta);
    // The alive count a column label's text gives, or -1 when it has fewer than two words.
    static int parse_alive(const std::string& column_text);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    // Opening.
    void find_runner_labels();
    void build();
    void listen();
    void apply_qa();
    void relayout();
    void locale_changed();

    // Plates.
    void rebuild_column();
    void pulse_front();
    void layout_loadout();
    void layout_score();
    void place_top_centre();
    void layout_arena();
    void layout_warden();
    void fit_banner();
    void fit_banner_box();
    void place_banner();
    void place_boss_card();
    // The plates already standing in the top band, each grown by the lead: what a banner or
    // the boss card must keep clear of.
    std::vector<engine::Rect2> top_band_taken(bool with_banner) const;
    // Adds the boxes over the hero and the warden as they stand now.
    void add_actors(std::vector<engine::Rect2>& taken);
    void find_warden();
    // The highest top from `from` at which a centred box of `size` clears every rectangle and
    // ends above `limit`; -1 when there is none.
    float free_top(engine::Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit) const;
    // The same, also trying places to either side of the centre when `sideways`.
    std::optional<engine::Vector2> free_spot(engine::Vector2 size, const std::vector<engine::Rect2>& taken, float from,
                                             float limit, bool sideways) const;
    void place_promo();
    void layout_hit_edges();
    void size_check(const engine::Control* plate, engine::Vector2 floor) const;

    // Events.
    void on_weapon(const std::string& kind, int ammo);
    void on_shield(int charges);
    void on_grenades(int count);
    void on_arena(int count);
    void on_warden_spawned();
    void on_warden_damaged(int hp, int max_hp);
    void on_warden_phase(int phase);
    void on_warden_died();
    void on_combo(int count, int mult);
    void on_checkpoint(engine::Vector2 pos);
    void on_player_died();
    void on_player_hit(engine::Vector2 from_dir);
    void on_promoted(const std::string& name_key, const std::string& blurb_key);
    void on_aim(engine::Vector2 direction);
    void set_combo_visible(bool on);
    void popup(const std::string& text, engine::Vector2 pos, engine::Color colour);

    // Every frame.
    void read_column();
    void roll_score(double delta);
    void mirror_banner();
    void update_reticle(double delta);

    std::shared_ptr<engine::Texture> portrait_texture(const std::string& id, const std::string& rig, bool alive);
    std::shared_ptr<engine::Texture> reticle_texture(int sector);
    engine::Label* runner_label(const char* name) const;
    engine::Node2D* player();

    // The runner's labels.
    engine::Ref<engine::Label> _column_label;
    engine::Ref<engine::Label> _banner_label;

    engine::Panel* _column_plate = nullptr;
    std::array<engine::TextureRect*, COLUMN_CAP> _portraits{};
    std::array<std::string, COLUMN_CAP> _portrait_ids{};
    engine::Label* _count = nullptr;
    engine::Panel* _loadout_plate = nullptr;
    engine::TextureRect* _weapon_icon = nullptr;
    engine::Label* _weapon_name = nullptr;
    engine::Label* _ammo = nullptr;
    engine::TextureRect* _endless = nullptr;
    std::array<engine::TextureRect*, POT_ICONS_MAX> _pot_icons{};
    engine::Label* _extra_pots = nullptr;
    std::array<engine::TextureRect*, SHIELD_PIPS> _pips{};
    engine::Panel* _score_plate = nullptr;
    engine::Label* _score_caption = nullptr;
    engine::Label* _score_digits = nullptr;
    engine::Panel* _arena_plate = nullptr;
    engine::Label* _arena_text = nullptr;
    engine::Panel* _banner_plate = nullptr;
    engine::Label* _banner_text = nullptr;
    engine::Panel* _warden_plate = nullptr;
    engine::Label* _warden_title = nullptr;
    HudBox* _phase_box = nullptr;
    engine::Label* _phase = nullptr;
    engine::TextureRect* _warden_bar = nullptr;
    HudBox* _boss_card = nullptr;
    engine::Panel* _boss_back = nullptr;
    engine::TextureRect* _boss_art = nullptr;
    HudBox* _combo = nullptr;
    engine::Label* _combo_mult = nullptr;
    engine::Label* _combo_chain = nullptr;
    engine::Panel* _promo = nullptr;
    engine::Label* _promo_name = nullptr;
    engine::Label* _promo_passive = nullptr;
    engine::TextureRect* _reticle = nullptr;
    std::array<engine::TextureRect*, 4> _edges{};
    ScorePopups* _popups = nullptr;

    int _shown_score = 0;
    int _target_score = 0;
    int _alive = COLUMN_BASE;
    int _rebuilt_alive = COLUMN_BASE;
    int _rebuilt_front = -1;
    int _rebuilds = 0;
    int _pots = 0;
    int _shield = 0;
    bool _ammo_endless = true;
    std::string _banner_seen;
    bool _banner_live_seen = false;
    bool _banner_shown = false;
    std::vector<engine::Rect2> _banner_taken;  // what stood in the band when the banner was placed
    std::vector<engine::Rect2> _card_taken;    // and when the boss card was
    bool _card_placed = false;
    std::optional<engine::Vector2> _warden_at;  // world position of the warden while it lives
    engine::Ref<engine::Node2D> _warden;
    bool _combo_shown = false;
    int _warden_lit = WARDEN_PIPS;
    int _warden_total = WARDEN_PIPS;
    engine::Vector2 _aim_dir{1, 0};
    int _aim_sector = -1;
    double _reticle_live = 0.0;
    engine::Ref<engine::Node2D> _player;

    engine::Ref<engine::Tween> _pulse;
    engine::Ref<engine::Tween> _banner_fade;
    engine::Ref<engine::Tween> _combo_fade;
    engine::Ref<engine::Tween> _promo_slide;
    engine::Ref<engine::Tween> _card_anim;

    std::map<std::tuple<std::string, std::string, bool>, std::shared_ptr<engine::Texture>> _portrait_cache;
    std::map<int, std::shared_ptr<engine::Texture>> _reticle_cache;
};
