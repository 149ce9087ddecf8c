#pragma once
// Hud: the heads-up overlay of a mission. Built in code on the design canvas when its scene
// opens, it stands its plates and controls in the order they are drawn (the column, the
// loadout, the score, the arena counter, the banner, the boss's plate and the warden's card, the combo
// meter, the promotion card, the reticle, the hit edges and the score popups), each the owner
// of what it shows. The Hud lays them out (the loadout and the promotion card under the
// column, the top band's plates centred, the banner and the boss card wherever the band has
// room for them, clear of the hero and the warden) and hands each event of the bus to the
// plates it concerns. It hides the runner's score, loadout and column labels; its column and
// banner plates read the runner's column and banner labels every frame. After the win the
// column, loadout and score plates that the tally plate covers make way for it.
//
// It offers no operations: it listens to the event bus from the moment its scene opens until
// the scene is left, and sends nothing back except under its QA drives. It runs with the game:
// paused, it stands still; its times follow the global time scale. Place it in screen space
// (a CanvasLayer) of the mission scene beside the runner's labels.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/control.hpp"
#include "src/ui/hud/figure_watch.hpp"

namespace engine {
class Label;
}  // namespace engine
class ArenaPlate;
class BannerPlate;
class BossCard;
class ColumnPlate;
class ComboMeter;
class HitEdges;
class LoadoutPlate;
class PromoCard;
class Reticle;
class ScorePlate;
class ScorePopups;
class WardenPlate;

class Hud : public engine::Control {
public:
    static constexpr float BANNER_Y = 92.0f;  // the banner's place when the top band is full
    // Banners and the boss card keep to the band at the top of the screen, clear of the
    // play area's middle where the hero and the warden stand: their bottom edge stays above
    // this share of the screen's height.
    static constexpr float BANNER_BAND = 0.42f;
    static constexpr float CARD_BAND = 0.55f;
    static constexpr float COMBO_Y = 33.0f;
    static constexpr float TOUCH_MARGIN = 22.0f;    // px right of the score plate with touch controls
    static constexpr double QA_ARENA_STEP = 0.8;    // s between the arena drive's counts
    static constexpr double QA_PROMO_AFTER = 0.35;  // s from the drive's banner to its promotion

    Hud();
    ~Hud() override;

    // The plates and controls (tests and the element dump read these).
    ColumnPlate* column() const { return _column; }
    LoadoutPlate* loadout() const { return _loadout; }
    ScorePlate* score() const { return _score; }
    ArenaPlate* arena() const { return _arena; }
    BannerPlate* banner() const { return _banner; }
    WardenPlate* warden() const { return _warden; }
    BossCard* boss_card() const { return _boss_card; }
    ComboMeter* combo() const { return _combo; }
    PromoCard* promo() const { return _promo; }
    Reticle* reticle() const { return _reticle; }
    const HitEdges& hit_edges() const { return *_edges; }
    ScorePopups* popups() const { return _popups; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    // Opening.
    engine::Node* runner_label_root();  // the mission scene's top, which holds the runner's labels
    engine::Label* runner_label(const char* name);
    void build();
    void listen();
    void apply_qa();
    void relayout();
    void locale_changed();

    // Layout.
    void rebuild_column();
    void layout_score();
    void place_top_centre();
    void place_promo();
    void place_banner();
    void place_boss_card();
    // The plates already standing in the top band, each grown by the lead: what a banner or
    // the boss card must keep clear of (the card's view `with_banner`; the banner's counts the
    // card while the card has claimed its place).
    std::vector<engine::Rect2> top_band_taken(bool with_banner) const;
    // The highest top from `from` at which a centred box of `size` clears every rectangle and
    // ends above `limit`; -1 when there is none.
    float free_top(engine::Vector2 size, const std::vector<engine::Rect2>& taken, float from, float limit) const;
    // Where free_spot looks along each row: the centre only, from the centre out, or from the
    // screen's sides in.
    enum class Reach { CENTRE, CENTRE_OUT, SIDES_IN };
    // The highest free place for a box of `size` (as free_top), its x chosen as `reach` says.
    std::optional<engine::Vector2> free_spot(engine::Vector2 size, const std::vector<engine::Rect2>& taken, float from,
                                             float limit, Reach reach) const;

    // Events that move more than one plate.
    // After the win: hides the column, loadout and score plates the tally plate covers.
    void step_aside_for_tally();
    void on_boss_spawned();
    // The boss plate's title from the current level's boss record.
    void title_boss();
    void on_warden_spawned(engine::Vector2 at);
    void on_promoted(const std::string& name_key, const std::string& blurb_key);
    void on_checkpoint(engine::Vector2 pos);
    void popup(const std::string& text, engine::Vector2 pos, engine::Color colour);

    ColumnPlate* _column = nullptr;
    LoadoutPlate* _loadout = nullptr;
    ScorePlate* _score = nullptr;
    ArenaPlate* _arena = nullptr;
    BannerPlate* _banner = nullptr;
    WardenPlate* _warden = nullptr;
    BossCard* _boss_card = nullptr;
    ComboMeter* _combo = nullptr;
    PromoCard* _promo = nullptr;
    Reticle* _reticle = nullptr;
    std::unique_ptr<HitEdges> _edges;
    ScorePopups* _popups = nullptr;
    FigureWatch _figures;

    std::vector<engine::Rect2> _banner_taken;  // what stood in the band when the banner was placed
    bool _card_placed = false;
    bool _won = false;
    engine::Ref<engine::Control> _tally;  // the tally's plate once shown
    bool _card_claims_band = false;       // the card took its spot without the banner, which keeps clear of it
};
