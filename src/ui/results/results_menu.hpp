#pragma once
// ResultsMenu: the end-of-mission overlay every mission scene holds, named "ResultsMenu". It
// keeps the run clock (seconds played, best chain, captives, score, tally, fallen heroes, freed
// kinds, the settlement, a pending defeat) in class-level state that survives level reloads.
// On a win it grades the run, settles the mission at once and shows the tally plate without
// pausing the game; the plate's one action, fall out, leads on to the reveals or the map. On a
// spent column it notes the defeat; the results screen of the reloaded mission then shows the
// defeat plate over the paused game: try again, or quit to the title.
//
// It runs every frame, also while the game is paused; it is invisible until a plate is shown
// and lets the pointer through everywhere but on a plate's action rows. Make it as a child of
// the mission scene when the scene is made, so it starts listening before the mission root
// adds its feat tracker and hears mission_won first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/io/json.hpp"
#include "engine/render/canvas_layer.hpp"
#include "src/campaign/campaign_flow.hpp"

namespace engine {
class Control;
class InputEvent;
class Label;
class Sprite2D;
}  // namespace engine

class MenuPlate;

class ResultsMenu : public engine::CanvasLayer {
public:
    using JsonValue = engine::JsonValue;
    using Ids = std::vector<std::string>;

    static constexpr int LAYER = 40;  // above the HUD, below the pause menu

    // Rank points and grades.
    static constexpr int RANK_S = 20000;
    static constexpr int RANK_A = 15000;
    static constexpr int RANK_B = 11000;
    static constexpr double PAR_SECONDS = 120.0;  // s; every whole second under it is worth SECOND_VALUE
    static constexpr int SECOND_VALUE = 40;
    static constexpr int COLUMN_VALUE = 1500;  // per hero left standing
    static constexpr int COMBO_VALUE = 250;    // per link of the run's best chain
    struct RankTitle {
        std::string_view letter;
        const char* key;
    };
    static constexpr RankTitle RANK_TITLES[] = {
        {"S", "UI_RANK_S"},
        {"A", "UI_RANK_A"},
        {"B", "UI_RANK_B"},
        {"C", "UI_RANK_C"},
    };

    // The tally plate. It fits the visible area at every window size: the figures stand in one
    // column, or two side by side when one is too tall; the names of the fallen flow in lines
    // under them; the payout lines, the rank title and the seal share the band under the names;
    // the feat toasts wait their turn in a place of their own above the plate.
    static constexpr int TALLY_WIDTH = 214;  // px, the least width
    static constexpr int FIGURE_ROWS = 7;    // the rows from "UI_ERASED" to "UI_THE_FALLEN"
    static constexpr int SCREEN_MARGIN = 4;  // px kept free at every edge of the screen
    static constexpr int SECTION_GAP = 3;    // px between the plate's parts
    static constexpr int MIN_PITCH = 14;     // px, the closest a crowded plate sets its rows
    static constexpr int NAME_GAP = 9;       // px between two names of the fallen
    static constexpr int SEAL_BAND = 22;     // px, the band's least height without payout
    static constexpr int PAYOUT_ROW_H = 11;  // px, the least step between payout lines
    static constexpr int PAYOUT_INSET = 10;  // px from the plate's start edge
    static constexpr int SEAL_IN_X = 24;     // px, the seal's centre from the plate's end corner
    static constexpr int SEAL_SIZE = 36;     // px, the rank seal's image
    static constexpr int RANK_GAP = 6;       // px between the rank title and the seal
    static constexpr float SEAL_START_SCALE = 3.2f;
    static constexpr double SEAL_DELAY = 0.45;   // s before the seal stamps
    static constexpr double SEAL_FADE = 0.12;    // s
    static constexpr double SEAL_SHRINK = 0.16;  // s
    static constexpr float SEAL_TILT = -7.0f;    // degrees
    static constexpr double SEAL_TILT_TIME = 0.05;
    static constexpr float SEAL_REST = -4.0f;  // degrees
    static constexpr double SEAL_REST_TIME = 0.12;
    static constexpr double DARICS_DELAY = 0.7;  // s
    static constexpr double DARICS_FADE = 0.15;
    static constexpr double DARICS_COUNT = 0.9;
    static constexpr double PAGES_AT = 1.7;  // s
    static constexpr double PAGES_FADE = 0.1;
    static constexpr double PAGES_SLIDE = 0.12;
    static constexpr double PAGES_SETTLE = 0.08;
    static constexpr float PAGES_SHIFT = 6.0f;      // px towards the end of the reading direction
    static constexpr float PAGES_OVERSHOOT = 2.0f;  // px beyond the place on the start side
    static constexpr int TOAST_PAD_X = 14;          // px added to the text's width
    static constexpr int TOAST_PAD_Y = 4;           // px added to one body text band
    static constexpr int TOAST_GAP = 3;             // px between the toasts' place and the plate
    static constexpr double TOAST_AT = 1.2;         // s, the first toast
    static constexpr double TOAST_FADE_IN = 0.15;
    static constexpr double TOAST_GROW = 0.2;
    static constexpr float TOAST_START_SCALE = 0.9f;
    static constexpr double TOAST_HOLD = 2.6;
    static constexpr double TOAST_FADE_OUT = 0.3;
    // s from one toast to the next: each waits until the one before has gone.
    static constexpr double TOAST_STEP = TOAST_GROW + TOAST_HOLD + TOAST_FADE_OUT + 0.1;

    // The defeat plate.
    static constexpr int DEFEAT_WIDTH = 200;  // px
    // s the defeat plate takes no input once shown: a jump still held or mashed from the fall
    // of the last hero does not choose for the player before the plate can be read.
    static constexpr double DEFEAT_INPUT_DELAY = 0.5;

    static constexpr double REVEAL_FADE = 0.3;    // s, the whole screen from transparent
    static constexpr double PILOT_DISMISS = 3.0;  // s a pilot run's tally stays
    static constexpr double QA_DELAY = 2.0;       // s after opening that a QA plate shows
    static constexpr const char* FALL_OUT = "fall_out";
    static constexpr const char* TRY_AGAIN = "try_again";
    static constexpr const char* QUIT = "quit";
    static constexpr const char* TITLE_SCENE = "src/ui/title/title";
    static constexpr const char* QA_FEAT = "secrets_found_total";
    static constexpr int QA_FEAT_BUMP = 5;

    enum class Shown { NONE, TALLY, DEFEAT };

    // What the run held when the column was spent.
    struct DefeatSnapshot {
        int score = 0;
        int deaths = 0;
        double seconds = 0.0;
        int max_combo = 0;
    };

    // The run clock: class-level, from one reset_run_clock to the next, across every attempt
    // and level reload of a mission; never saved.
    static inline double run_seconds = 0.0;  // s of game time played unpaused with no plate live
    static inline int run_max_combo = 0;
    static inline int run_captives = 0;
    static int run_score();               // the last total heard
    static const JsonValue& run_stats();  // the last tally heard; empty when none
    static const Ids& fallen();           // name keys of heroes replaced in front, in order
    static const std::string& standing_hero();
    static const std::string& last_grade();
    static const Ids& freed_kinds();
    static bool has_pending_defeat();
    static const DefeatSnapshot& defeat_snapshot();
    static const std::optional<CampaignFlow::Settlement>& held_settlement();

    // A new run starts (the title's Start, the muster's Embark, fall out, the defeat's quit):
    // empties the run clock, forgets the settlement and drops a pending defeat.
    static void reset_run_clock();
    // Drops a pending defeat (the pause menu, before it restarts or quits).
    static void clear_pending_defeat();
    // Holds a settlement as if this run's win had been settled (tests of the payout lines).
    static void hold_settlement_for_tests(CampaignFlow::Settlement settlement);

    // The rules of the grade.
    static int rank_points(int score, int heroes_left, double seconds, int max_combo);
    static std::string grade_of(int points);
    // The rank title key of a grade letter; "UI_RANK_C" for a letter the table lacks.
    static const char* rank_title(std::string_view letter);
    // The tally's "column" when present, else the number between the column label's first
    // space and its "/" (0 without a space or without a number there).
    static int heroes_left(const JsonValue& stats, std::string_view column_text);
    // "%d:%02d" minutes and seconds of the whole seconds (negative counts as 0).
    static std::string clock_text(double seconds);
    // The first word of each translated name key, in order: the names under "THE FALLEN".
    static Ids fallen_names(const Ids& name_keys);
    // Words of the given widths set in lines no wider than `width`, `gap` px apart, a word
    // starting a new line when it would pass the end (a word wider than a line has one to
    // itself): each word's line and its distance from the line's start edge.
    struct Placed {
        int line = 0;
        float x = 0.0f;
    };
    static std::vector<Placed> flow(const std::vector<float>& widths, float width, float gap);

    // Whether the play bot drives this run and no QA screen is requested.
    static bool is_pilot_run();

    ResultsMenu();

    Shown shown() const { return _shown; }
    bool is_live() const { return _live; }
    MenuPlate* plate() const;
    engine::Control* screen() const { return _screen; }
    engine::Sprite2D* rank_seal() const;
    // The payout lines of the tally, row by row; empty without payout.
    std::vector<engine::Label*> payout_lines() const;
    // The feat toasts of the tally, in order.
    std::vector<engine::Control*> toasts() const;
    double auto_dismiss_left() const { return _dismiss_left; }

    // Shows the defeat plate with the held snapshot (nothing while a plate is live or in a
    // pilot run).
    void show_defeat();
    // The plate's action, by id.
    void choose(const std::string& id);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void listen();
    void on_opened();
    void on_won();
    void on_column_changed(int standing);
    std::optional<CampaignFlow::Settlement> settle();
    void clear_plate();
    MenuPlate* new_plate();
    void reveal();
    void stamp_seal(const std::string& grade);
    void animate_payout(const CampaignFlow::Settlement& result);
    void add_toast(const std::string& text, int index);
    engine::Vector2 arrange_tally(MenuPlate& plate, engine::Vector2 visible);
    float toast_room() const;
    void place_overlays();
    std::string column_text() const;
    void close_plate();
    void fall_out();
    void quit_to_title();
    void go_to(const std::string& scene);

    engine::Control* _screen = nullptr;  // the whole screen; its opacity fades in
    engine::Ref<MenuPlate> _plate;
    engine::Ref<engine::Sprite2D> _seal;
    struct PayoutLine {
        engine::Ref<engine::Control> holder;  // placed in the plate's bottom band
        engine::Ref<engine::Label> label;     // slides inside its holder
    };
    std::vector<PayoutLine> _payout;  // row by row
    // The tally's arrangement: its number of fallen names, the widest payout line and where
    // the band under the names lies (plate px).
    int _names = 0;
    float _payout_width = 0.0f;
    float _band_top = 0.0f;
    float _band_height = 0.0f;
    float _payout_pitch = 0.0f;
    std::vector<engine::Ref<engine::Control>> _toasts;
    Shown _shown = Shown::NONE;
    bool _live = false;
    bool _opened = false;
    bool _leaving = false;       // a change of scene is under way
    double _dismiss_left = 0.0;  // s, 0 when none
    double _qa_won_left = 0.0;
    double _qa_defeat_left = 0.0;
    double _unlock_left = 0.0;  // s until the defeat plate takes input
};
