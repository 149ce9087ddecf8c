/*
 * Collects a run's figures from the event bus while a mission is played, then shows them on one of
 * two plates, the tally after a win or the defeat plate after the column is spent. The figures
 * live in static state that outlasts the scene, so a defeat noted in one scene can be shown by the
 * screen of the next. A win is graded, settled, built into a plate, dressed with seal, payout
 * lines and toasts, and only then revealed. Both plates answer through choose(), which closes the
 * plate and, unless the player tries again, resets the run and changes scene. The run's data must
 * be read before that reset, because it wipes everything at once.
 */
#include "src/ui/results/results_menu.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/input_event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/text/label.hpp"
#include "engine/text/text_template.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/panel.hpp"
#include "services/events.hpp"
#include "services/game_state.hpp"
#include "src/actors/player/autopilot.hpp"
#include "src/levels/feat_tracker.hpp"
#include "src/levels/mission_runner.hpp"
#include "src/meta/perks.hpp"
#include "src/ui/hud/hud_box.hpp"
#include "src/ui/lib/menu_plate.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_icons.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_qa.hpp"
#include "src/ui/lib/ui_text.hpp"

using engine::JsonValue;

namespace {

// Tally figures far beyond any mission; the cap keeps a damaged tally from overflowing a row.
constexpr double FIGURE_LIMIT = 1.0e9;
// The integer form of the cap. It is below the largest 32-bit int (2147483647), so figures clamped
// to it can be narrowed to int without overflow.
constexpr auto WHOLE_FIGURE_LIMIT = static_cast<int64_t>(FIGURE_LIMIT);

// What one run has gathered so far. It belongs to no node, so reloading the scene keeps it;
// reset_run_clock() replaces it whole, which means a field added here is reset without further
// code.
struct RunState {
    int score = 0;
    JsonValue stats = JsonValue::object();
    ResultsMenu::Ids fallen;
    std::string standing;
    std::string grade;
    ResultsMenu::Ids freed_kinds;
    // Empty until a settlement succeeds. Once filled, settle() hands it back instead of settling
    // the run again.
    std::optional<CampaignFlow::Settlement> settlement;
    // Set when the column reaches zero and taken by the next screen that opens, unless
    // clear_pending_defeat() drops it first.
    bool pending_defeat = false;
    ResultsMenu::DefeatSnapshot snapshot;
};

RunState& run() {
    // Built on the first call, so no other static object has to exist before it. A reset assigns
    // into this same object: references handed out by the accessors stay valid, but what they
    // refer to changes.
    static RunState state;
    return state;
}

// A tally figure as a whole number: the key's number when it holds one, else the fallback.
int figure(const JsonValue& stats, const char* key, int fallback) {
    // The clamp comes before the narrowing cast. A missing key gives the fallback, which is not
    // clamped.
    return static_cast<int>(
        engine::Json::get_whole_clamped(stats, key, -WHOLE_FIGURE_LIMIT, WHOLE_FIGURE_LIMIT).value_or(fallback));
}

double seconds_figure(const JsonValue& stats, const char* key, double fallback) {
    std::optional<double> value = engine::Json::get_number(stats, key);
    // std::clamp lets a NaN through unchanged, and clock_text() later casts the seconds to an
    // integer, so a non-finite value takes the fallback here. A finite negative time becomes 0
    // below.
    if (!value || !std::isfinite(*value)) return fallback;
    return std::clamp(*value, 0.0, FIGURE_LIMIT);
}

// The sample tally of the results QA screen.
JsonValue qa_sample_tally() {
    // Leaves out kills, best_combo, hollowed_freed and time, so those rows show the fallbacks
    // on_won() gives them, and has no column, so the heroes left are read from the HUD label.
    return {{"score", 16000}, {"captives", 3},     {"ledgers_restored", 2},
            {"deaths", 0},    {"flags_raised", 2}, {"secrets", 1}};
}

// The scene this screen belongs to: its topmost ancestor below the tree's root.
engine::Node* scene_of(engine::Node* node) {
    engine::Node* top = node;
    // Outside a tree the root is null, and the climb below then ends at the topmost ancestor
    // instead. A node directly under the root is its own scene.
    engine::Node* root = node->tree() ? node->tree()->root() : nullptr;
    while (top->parent() && top->parent() != root) top = top->parent();
    return top;
}

// The seal's tilt is tweened in degrees and turned into radians with this just before
// set_rotation().
constexpr float DEGREE = 3.14159265358979f / 180.0f;

}  // namespace

int ResultsMenu::run_score() { return run().score; }
// A view into the shared state: the next mission_stats signal or a reset changes what it shows, so
// a caller that needs the values later has to copy them.
const JsonValue& ResultsMenu::run_stats() { return run().stats; }
const ResultsMenu::Ids& ResultsMenu::fallen() { return run().fallen; }
const std::string& ResultsMenu::standing_hero() { return run().standing; }
const std::string& ResultsMenu::last_grade() { return run().grade; }
const ResultsMenu::Ids& ResultsMenu::freed_kinds() { return run().freed_kinds; }
bool ResultsMenu::has_pending_defeat() { return run().pending_defeat; }
const ResultsMenu::DefeatSnapshot& ResultsMenu::defeat_snapshot() { return run().snapshot; }
const std::optional<CampaignFlow::Settlement>& ResultsMenu::held_settlement() { return run().settlement; }

// Forgets the whole run. The three counters are class statics outside RunState and need their own
// lines. Call it only after the last read of the run: fall_out() settles and asks for the next
// scene first.
void ResultsMenu::reset_run_clock() {
    run_seconds = 0.0;
    run_max_combo = 0;
    run_captives = 0;
    run() = RunState{};
    CampaignFlow::forget_settlement();
}

// Drops only the flag. The snapshot keeps its old figures, which on_opened() does not look at
// without the flag.
void ResultsMenu::clear_pending_defeat() { run().pending_defeat = false; }

// With a settlement held, settle() returns it at once, so neither the feats nor the tally are
// banked by the screen under test.
void ResultsMenu::hold_settlement_for_tests(CampaignFlow::Settlement settlement) {
    run().settlement = std::move(settlement);
}

// A run played by the autopilot with no QA screen asked for. Such a run settles nothing, shows no
// defeat plate and has its tally dismissed by a timer.
bool ResultsMenu::is_pilot_run() { return Autopilot::pilot_requested() && UiQa::screen().empty(); }

int ResultsMenu::rank_points(int score, int heroes_left, double seconds, int max_combo) {
    // Whole seconds under par: finishing 10.5 s early counts 10, and finishing late counts 0, so a
    // slow run gains nothing here but loses nothing either.
    const int saved = static_cast<int>(std::floor(std::max(0.0, PAR_SECONDS - seconds)));
    return score + heroes_left * COLUMN_VALUE + saved * SECOND_VALUE + max_combo * COMBO_VALUE;
}

// Thresholds are inclusive and tested from the highest down. In another order a top score would
// stop at a lower letter.
std::string ResultsMenu::grade_of(int points) {
    if (points >= RANK_S) return "S";
    if (points >= RANK_A) return "A";
    if (points >= RANK_B) return "B";
    return "C";
}

const char* ResultsMenu::rank_title(std::string_view letter) {
    for (const RankTitle& t : RANK_TITLES)
        if (t.letter == letter) return t.key;
    // An unknown letter, such as the empty grade of a run not yet won, gets the fourth title, so
    // the table must keep at least four entries.
    return RANK_TITLES[3].key;
}

// Prefers the tally's own column figure and otherwise reads the HUD label. "COLUMN 7/10" splits at
// the first space into "7/10", is cut at the slash to "7" and gives 7. The number must follow the
// first space: in "THE COLUMN 7/10" the reading meets a C and gives 0.
int ResultsMenu::heroes_left(const JsonValue& stats, std::string_view column_text) {
    if (std::optional<int64_t> column =
            engine::Json::get_whole_clamped(stats, "column", -WHOLE_FIGURE_LIMIT, WHOLE_FIGURE_LIMIT))
        return static_cast<int>(*column);
    const size_t space = column_text.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = column_text.substr(space + 1);
    // Without a slash find() returns npos, and substr() then keeps the whole remainder.
    rest = rest.substr(0, rest.find('/'));
    int value = 0;
    size_t digits = 0;
    for (char c : rest) {
        // Stops at the first character that is not an ASCII digit, and after six digits, which
        // keeps the value below 1000000 and the int from overflowing.
        if (c < '0' || c > '9' || digits >= 6) break;
        value = value * 10 + (c - '0');
        ++digits;
    }
    return value;
}

// Fractions are cut and minutes are not carried into hours: 125.9 reads 2:05 and 3725 reads 62:05.
// The clamp comes before the cast so that the whole number, and the minutes taken from it, fit
// their types.
std::string ResultsMenu::clock_text(double seconds) {
    const long long whole = static_cast<long long>(std::floor(std::clamp(seconds, 0.0, FIGURE_LIMIT)));
    return engine::strfmt("%d:%02d", static_cast<int>(whole / 60), static_cast<int>(whole % 60));
}

ResultsMenu::Ids ResultsMenu::fallen_names(const Ids& name_keys) {
    Ids names;
    for (const std::string& key : name_keys) {
        const std::string word = UiKit::tr(key);
        // Keeps the first word of the translated name. A name without a space is kept whole, since
        // find() then returns npos.
        names.push_back(word.substr(0, word.find(' ')));
    }
    return names;
}

std::vector<ResultsMenu::Placed> ResultsMenu::flow(const std::vector<float>& widths, float width, float gap) {
    std::vector<Placed> out;
    int line = 0;
    float pen = 0.0f;
    for (float w : widths) {
        // The first test keeps an item wider than the line at the start of the line it is on.
        // Without it such an item would leave an empty line before itself.
        if (pen > 0.0f && pen + w > width) {
            ++line;
            pen = 0.0f;
        }
        out.push_back({line, pen});
        pen += w + gap;
    }
    return out;
}

ResultsMenu::ResultsMenu() : engine::CanvasLayer("ResultsMenu") {
    _layer = LAYER;
    // show_defeat() pauses the tree. This node has to keep running then, or the defeat plate would
    // neither unlock nor take input.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

void ResultsMenu::_ready() {
    UiI18n::boot(this);
    _screen = make_child<engine::Control>("Screen");
    _screen->set_mouse_filter(engine::MouseFilter::IGNORE);
    UiLayout::pin(_screen);
    // The toasts are centred on the screen's width, so they are placed again whenever the screen
    // takes a new size.
    UiLayout::follow(_screen, [this] {
        _screen->set_size(UiLayout::size(_screen));
        place_overlays();
    });
    _screen->hide();
    // The plate fits itself to the new language at the end of the frame; the seal, the payout
    // lines and the toasts follow once it has.
    engine::TranslationServer::instance().locale_changed.connect(this, [this] {
        if (!is_inside_tree()) return;
        // The nested call puts the placing behind whatever other listeners to the same signal have
        // deferred, in whichever order the listeners were called.
        call_deferred([this] { call_deferred([this] { place_overlays(); }); });
    });
    // Connected before the scene has finished setting up, so a score or promotion signalled in the
    // meantime is kept.
    listen();
    // THE FALLEN counts the deaths of the winning attempt, so it names that attempt's heroes:
    // every attempt (a fresh scene) starts the list again from the hero now in front.
    run().fallen.clear();
    if (GameState* state = GameState::instance()) run().standing = GameState::name_key(state->current_member());
    // The rest waits until the whole scene has set itself up (the mission root builds its level
    // after its children are ready).
    engine::Node* scene = scene_of(this);
    // When this menu is itself the scene there is no ancestor to wait for, so it opens at once.
    if (scene == this || scene->is_ready()) {
        on_opened();
        return;
    }
    scene->ready.connect(this, [this] { on_opened(); });
}

// Most handlers write only to static state, so what they record survives this node. Each
// mission_stats signal replaces the whole tally rather than adding to it. Without the event bus
// nothing is counted and no win arrives.
void ResultsMenu::listen() {
    Events* ev = Events::instance();
    if (!ev) return;
    ev->mission_stats.connect(this, [](const JsonValue& tally) { run().stats = tally; });
    ev->score_changed.connect(this, [](int total) { run().score = total; });
    // The chain falls back when it breaks, so only its highest value is kept.
    ev->combo_changed.connect(this, [](int count, int) { run_max_combo = std::max(run_max_combo, count); });
    ev->captive_freed.connect(this, [](engine::Vector2) { ++run_captives; });
    ev->civilian_freed.connect(this,
                               [](const std::string& kind, engine::Vector2) { run().freed_kinds.push_back(kind); });
    // A promotion means the hero who stood in front has fallen. With A standing, a signal for B
    // adds A to the fallen and puts B in front; a second signal for B adds nobody. An empty name
    // is never added.
    ev->promoted.connect(this, [](const std::string& name_key, const std::string&, const std::string&) {
        RunState& r = run();
        if (!r.standing.empty() && r.standing != name_key) r.fallen.push_back(r.standing);
        r.standing = name_key;
    });
    ev->column_changed.connect(this, [this](int standing) { on_column_changed(standing); });
    // on_won() reads the tally as it is stored at that moment, so the mission's last mission_stats
    // signal has to come before this one.
    ev->mission_won.connect(this, [this] { on_won(); });
}

void ResultsMenu::on_opened() {
    // Runs once for each screen, whichever way _ready() reached it, and not at all if the node has
    // left the tree in the meantime.
    if (_opened || !is_inside_tree()) return;
    _opened = true;
    // Each attempt builds the level afresh, its jails shut again: only the civilians freed in
    // the attempt that wins are settled, each jail once, however often a failed attempt freed it.
    run().freed_kinds.clear();
    if (run().pending_defeat) {
        // Taken before the plate is shown, so the same defeat does not greet the following scene
        // as well, even when show_defeat() returns early.
        run().pending_defeat = false;
        show_defeat();
        return;
    }
    if (UiQa::wants(UiQa::RESULTS)) {
        UiQa::mute_joypad(engine::Input::of(*tree()).map());
        Perks::bump_feat(QA_FEAT, QA_FEAT_BUMP);
        if (run().stats.empty()) run().stats = qa_sample_tally();
        // A long run to look at: the first heroes of the column fell before the win.
        if (const int fallen = UiQa::fallen(); fallen > 0) {
            // The index wraps, so asking for more fallen than the column holds repeats its names
            // from the start.
            for (int i = 0; i < fallen; ++i)
                run().fallen.push_back(
                    GameState::name_key(GameState::COLUMN[static_cast<size_t>(i % GameState::COLUMN_SIZE)]));
            // Keeps the deaths row in step with the names just added.
            run().stats["deaths"] = fallen;
        }
        // The countdown ends by emitting mission_won instead of calling on_won(), so every
        // listener to the win takes part as it would in play.
        _qa_won_left = QA_DELAY;
    } else if (UiQa::wants(UiQa::DEFEAT)) {
        _qa_defeat_left = QA_DELAY;
    }
}

// Runs the play clock and four countdowns. Each countdown is 0 when idle; the first test skips it
// then, and the second fires it once, on the frame that brings it to zero or below.
void ResultsMenu::_process(double delta) {
    engine::SceneTree* t = tree();
    if (!t) return;
    // A screen whose scene is being left counts nothing: the next run's clock is already reset.
    if (!t->is_paused() && !_live && !_leaving) run_seconds += delta;
    if (_qa_won_left > 0.0 && (_qa_won_left -= delta) <= 0.0) {
        _qa_won_left = 0.0;
        if (Events* ev = Events::instance()) ev->mission_won.emit();
    }
    if (_qa_defeat_left > 0.0 && (_qa_defeat_left -= delta) <= 0.0) {
        _qa_defeat_left = 0.0;
        RunState& r = run();
        GameState* state = GameState::instance();
        // No column signal has led here, so the snapshot the defeat plate reads is filled from the
        // current figures first.
        r.snapshot = {r.score, state ? state->deaths() : 0, run_seconds, run_max_combo};
        show_defeat();
    }
    // Real time: the game is paused under the defeat plate.
    if (_unlock_left > 0.0 && (_unlock_left -= t->real_delta()) <= 1e-6) {
        // The test above forgives 1e-6 s, because repeated subtraction can leave a tiny remainder
        // that would hold the lock for one more frame.
        _unlock_left = 0.0;
        if (MenuPlate* plate = _plate.get()) plate->set_locked(false);
    }
    // Started only for a pilot run's tally. It quits to the title and does not fall out to the
    // next scene.
    if (_dismiss_left > 0.0 && (_dismiss_left -= delta) <= 0.0) {
        _dismiss_left = 0.0;
        choose(QUIT);
    }
}

void ResultsMenu::_input(engine::InputEvent& event) {
    MenuPlate* shown = _plate.get();
    if (!_live || !shown || event.is_handled()) return;
    // Only events the plate uses are marked handled; the rest go on to other nodes.
    if (shown->handle_input(event)) event.set_handled();
}

// Notes the defeat without showing it: the plate is put up by the screen of the next scene to
// open. Once a plate is live, a column that empties no longer matters.
void ResultsMenu::on_column_changed(int standing) {
    if (standing > 0 || _live) return;
    RunState& r = run();
    GameState* state = GameState::instance();
    r.pending_defeat = true;
    // Copied now because the clock and the other counters may go on changing before the plate is
    // shown.
    r.snapshot = {r.score, state ? state->deaths() : 0, run_seconds, run_max_combo};
}

// The const_cast is there only because scene_of() takes and returns a plain pointer; the label is
// just read. With no such label the text is empty, and heroes_left() makes 0 of it.
std::string ResultsMenu::column_text() const {
    auto* label =
        dynamic_cast<engine::Label*>(scene_of(const_cast<ResultsMenu*>(this))->find_child("ColumnLabel", true));
    return label ? label->text() : std::string();
}

// Settles the run at most once, though both on_won() and fall_out() call it. The grade must be set
// beforehand, as it is passed on with the tally. Empty means a pilot run or a settlement that
// failed.
std::optional<CampaignFlow::Settlement> ResultsMenu::settle() {
    RunState& r = run();
    if (r.settlement) return r.settlement;
    if (is_pilot_run()) return std::nullopt;
    // The mission's own feats count in its settlement: the tracker (made after this menu, so
    // it hears the win later) banks them now, once, before the perks are checked.
    if (auto* feats = dynamic_cast<FeatTracker*>(scene_of(this)->find_child("FeatTracker", true))) feats->bank();
    // The perks the mission was played with pay their bonuses.
    const auto* mission = dynamic_cast<const MissionRunner*>(scene_of(this));
    // A scene root that is not a MissionRunner gives no effects, and the settlement is then asked
    // for with a null pointer.
    std::optional<CampaignFlow::Settlement> result =
        CampaignFlow::settle_tally(r.stats, r.grade, Ids(r.freed_kinds), mission ? &mission->effects() : nullptr);
    // Only a success is held, which is what lets fall_out() try again after a failure.
    if (result) r.settlement = result;
    return result;
}

// Seal and payout rows are children of the plate's panel and go with it. The toasts hang on the
// screen, so they have to be freed one by one.
void ResultsMenu::clear_plate() {
    if (MenuPlate* old = _plate.get()) old->queue_free();  // with its seal and payout lines
    for (auto& toast : _toasts)
        if (engine::Control* t = toast.get()) t->queue_free();
    // The references are dropped at once, so nothing here touches a plate still waiting to be
    // freed. The layout figures go back to zero too, since a leftover band would misplace the next
    // plate's overlays.
    _plate = {};
    _seal = {};
    _payout.clear();  // the lines live on the plate's panel
    _toasts.clear();
    _names = 0;
    _payout_width = 0.0f;
    _band_top = _band_height = _payout_pitch = 0.0f;
}

// Hands back a plate that is not built yet: the caller sets its width, heading and rows and then
// calls build(). Until then place_overlays() leaves it alone.
MenuPlate* ResultsMenu::new_plate() {
    clear_plate();
    auto* plate = _screen->add_child(std::make_unique<MenuPlate>());
    _plate = engine::Ref<MenuPlate>(plate);
    return plate;
}

void ResultsMenu::on_won() {
    // A second win signal while a plate is up would settle and build again, so it is ignored.
    if (_live || !_screen) return;
    RunState& r = run();
    const JsonValue& stats = r.stats;
    // The rank comes from the score and the counters kept here, whereas the rows below prefer the
    // tally's own figures and use the counters only as fallbacks.
    const int points = rank_points(r.score, heroes_left(stats, column_text()), run_seconds, run_max_combo);
    // Stored before settle(), which reads the grade from the run state.
    r.grade = grade_of(points);
    const std::optional<CampaignFlow::Settlement> result = settle();

    GameState* state = GameState::instance();
    MenuPlate* plate = new_plate();
    plate->set_name("TallyPlate");
    MenuPlate::Settings& s = plate->settings();
    s.plate_width = TALLY_WIDTH;
    s.fill_color = UiInk::MUDBRICK;
    s.border_color = UiInk::LEATHER;
    s.chisel = true;
    s.row_lead = 0;
    s.shaded = false;
    plate->set_heading("UI_TALLY");
    plate->set_arranger([this](MenuPlate& p, engine::Vector2 visible) { return arrange_tally(p, visible); });
    auto number = [](int v) { return std::to_string(v); };
    // Row order is a contract with arrange_tally(), which finds rows by index: the figures, then
    // one row for each fallen name, then the rank title, then the button. Adding or removing a
    // figure here means changing FIGURE_ROWS as well.
    plate->add_line("UI_ERASED", number(figure(stats, "kills", 0)));
    plate->add_line("UI_MAX_CHAIN", number(figure(stats, "best_combo", run_max_combo)));
    plate->add_line("UI_CAPTIVES_FREED", number(figure(stats, "captives", run_captives)));
    plate->add_line("UI_HOLLOWED_REDEEMED", number(figure(stats, "hollowed_freed", 0)));
    plate->add_line("UI_LEDGERS_AMENDED", number(figure(stats, "ledgers_restored", 0)));
    plate->add_line("UI_TIME", clock_text(seconds_figure(stats, "time", run_seconds)));
    plate->add_line("UI_THE_FALLEN", number(figure(stats, "deaths", state ? state->deaths() : 0)));
    const Ids names = fallen_names(r.fallen);
    // Set before build(), because the arranger works out the rank and button rows from this count.
    _names = static_cast<int>(names.size());
    for (const std::string& name : names) plate->add_line(name);
    plate->add_line(rank_title(r.grade));
    plate->add_action(FALL_OUT, "UI_FALL_OUT");
    plate->build();
    plate->chosen.connect(this, [this](const std::string& id) { choose(id); });
    _shown = Shown::TALLY;

    // The seal and the payout lines are attached to the plate's panel, so they come after build().
    stamp_seal(r.grade);
    if (result) animate_payout(*result);
    // Whether toasts need room, and how wide and tall the payout block is, is known only now. The
    // plate is therefore arranged again before it is shown.
    plate->set_top_room(toast_room());
    plate->rearrange();
    reveal();
    if (is_pilot_run()) _dismiss_left = PILOT_DISMISS;
}

// Reads its figures from the snapshot and not from the live counters, so the snapshot must be
// filled before this is called.
void ResultsMenu::show_defeat() {
    if (_live || is_pilot_run() || !_screen) return;
    const DefeatSnapshot& snap = run().snapshot;
    GameState* state = GameState::instance();
    // A checkpoint column of 0 or more counts as reached and picks the line that names the
    // station; a negative one, or no GameState, picks the muster.
    const bool banked = state && state->checkpoint_col() >= 0;
    MenuPlate* plate = new_plate();
    plate->set_name("DefeatPlate");
    plate->settings().plate_width = DEFEAT_WIDTH;
    plate->set_heading("UI_COLUMN_SPENT");
    plate->add_line("UI_SCORE", engine::strfmt("%06d", snap.score));
    plate->add_line("UI_TIME", clock_text(snap.seconds));
    plate->add_line("UI_IMMORTALS_SPENT", std::to_string(snap.deaths));
    plate->add_line("UI_MAX_CHAIN", std::to_string(snap.max_combo));
    plate->add_line(banked ? "UI_REFORM_STATION" : "UI_REFORM_MUSTER", {}, UiInk::SAFFRON);
    plate->add_action(TRY_AGAIN, "UI_TRY_AGAIN");
    plate->add_action(QUIT, "UI_QUIT_TITLE");
    plate->build();
    plate->chosen.connect(this, [this](const std::string& id) { choose(id); });
    // The buttons stay locked until _process() has counted the delay down in real time, which goes
    // on although the tree is paused just below.
    plate->set_locked(true);
    _unlock_left = DEFEAT_INPUT_DELAY;
    _shown = Shown::DEFEAT;
    tree()->set_paused(true);
    reveal();
}

void ResultsMenu::reveal() {
    // From here on input reaches the plate, the run clock stands still, and further wins and
    // defeats are ignored.
    _live = true;
    // Made transparent before it is shown, so the plate does not flash at full strength ahead of
    // the fade.
    UiKit::set_alpha(_screen, 0.0f);
    _screen->show();
    place_overlays();
    engine::Tween* fade = create_tween();
    // Without this the fade would stand still under the defeat plate, where the tree is paused,
    // and leave the screen invisible.
    fade->set_pause_mode(engine::TweenPauseMode::PROCESS);
    engine::Ref<engine::Control> screen(_screen);
    fade->tween_method<float>(
        [screen](float a) {
            if (engine::Control* s = screen.get()) UiKit::set_alpha(s, a);
        },
        0.0f, 1.0f, REVEAL_FADE);
}

void ResultsMenu::stamp_seal(const std::string& grade) {
    MenuPlate* plate = _plate.get();
    if (!plate || !plate->panel()) return;
    // On the plate itself, so it follows the plate wherever the window puts it.
    auto* seal = plate->panel()->make_child<engine::Sprite2D>("RankSeal");
    seal->set_texture(UiIcons::texture(UiIcons::rank_seal(grade)));
    seal->set_scale({SEAL_START_SCALE, SEAL_START_SCALE});
    UiKit::set_alpha(seal, 0.0f);
    _seal = engine::Ref<engine::Sprite2D>(seal);
    // The tween steps hold a checked reference and not a bare pointer, because the seal can be
    // freed with its plate while they still run.
    engine::Ref<engine::Sprite2D> ref(seal);
    auto fade = [ref](float a) {
        if (engine::Sprite2D* s = ref.get()) UiKit::set_alpha(s, a);
    };
    auto scale = [ref](float k) {
        if (engine::Sprite2D* s = ref.get()) s->set_scale({k, k});
    };
    auto turn = [ref](float degrees) {
        if (engine::Sprite2D* s = ref.get()) s->set_rotation(degrees * DEGREE);
    };
    engine::Tween* stamp = create_tween();
    stamp->set_pause_mode(engine::TweenPauseMode::PROCESS);
    stamp->tween_interval(SEAL_DELAY);
    stamp->tween_method<float>(fade, 0.0f, 1.0f, SEAL_FADE);
    // Joins the shrink to the fade, so both start together after the delay. The two turns that
    // follow run one after the other: out to the tilt, then back to the resting angle.
    stamp->parallel();
    stamp->tween_method<float>(scale, SEAL_START_SCALE, 1.0f, SEAL_SHRINK)
        .set_trans(engine::Trans::BACK)
        .set_ease(engine::Ease::IN);
    stamp->tween_method<float>(turn, 0.0f, SEAL_TILT, SEAL_TILT_TIME);
    stamp->tween_method<float>(turn, SEAL_TILT, SEAL_REST, SEAL_REST_TIME);
}

// Adds a line for each kind of gain above zero and a toast for each new perk. It also records the
// widest payout line, which arrange_tally() needs, so the plate has to be rearranged afterwards.
void ResultsMenu::animate_payout(const CampaignFlow::Settlement& result) {
    MenuPlate* plate = _plate.get();
    if (!plate) return;
    const bool rtl = UiI18n::is_rtl();
    auto add_line = [&](engine::Color colour) {
        // Two nodes for each line: place_overlays() moves the holder while the slide moves the
        // label inside it. With a single node the two would overwrite each other's position.
        auto* holder = plate->panel()->make_child<engine::Control>("PayoutRow");
        holder->set_mouse_filter(engine::MouseFilter::IGNORE);
        engine::Label* label = UiText::label(holder, UiI18n::SIZE_BODY, colour, true);
        label->set_name("Payout");
        UiKit::set_alpha(label, 0.0f);
        _payout.push_back({engine::Ref<engine::Control>(holder), engine::Ref<engine::Label>(label)});
        return label;
    };
    if (result.darics > 0) {
        engine::Label* line = add_line(UiInk::GOLD);
        const int64_t darics = result.darics;
        engine::Ref<engine::Label> ref(line);
        // Every step changes the text and perhaps its width, so the overlays are placed again; in
        // a right-to-left layout the line's left edge depends on that width.
        auto show = [this, ref](float value) {
            engine::Label* l = ref.get();
            if (!l) return;
            UiText::raw(l, engine::strfmt("+%lld %s", static_cast<long long>(value), UiKit::tr("UI_DARIC_UNIT")));
            place_overlays();
        };
        // The line is laid out for the widest text it will show, the whole sum.
        UiText::raw(line, engine::strfmt("+%lld %s", static_cast<long long>(darics), UiKit::tr("UI_DARIC_UNIT")));
        // Measured while the full sum is in the label, before show(0) replaces it. Otherwise the
        // band would be sized for the short text the count starts from.
        _payout_width = std::max(_payout_width, std::round(UiText::width(line)));
        show(0.0f);
        engine::Tween* count = create_tween();
        count->set_pause_mode(engine::TweenPauseMode::PROCESS);
        count->tween_interval(DARICS_DELAY);
        count->tween_method<float>(
            [ref](float a) {
                if (engine::Label* l = ref.get()) UiKit::set_alpha(l, a);
            },
            0.0f, 1.0f, DARICS_FADE);
        count->parallel();
        count->tween_method<float>(show, 0.0f, static_cast<float>(darics), DARICS_COUNT);
        // Each step is cut to a whole number, so 249.9 is drawn as +249. This last call draws the
        // end value once the count is over.
        count->tween_callback([show, darics] { show(static_cast<float>(darics)); });
    }
    if (result.pages > 0) {
        engine::Label* line = add_line(UiInk::PARCHMENT);
        UiText::raw(line, engine::fill_template(UiKit::tr("UI_TALLY_PAGES_TORN"), {std::to_string(result.pages)}));
        _payout_width = std::max(_payout_width, std::round(UiText::width(line)));
        // The pages line starts PAGES_SHIFT towards the reading end, slides past its place by
        // PAGES_OVERSHOOT and settles back at 0. The sign mirrors all of this for right-to-left
        // text.
        const float toward_end = rtl ? -1.0f : 1.0f;
        line->set_position({PAGES_SHIFT * toward_end, 0.0f});
        engine::Ref<engine::Label> ref(line);
        auto slide = [ref](float x) {
            if (engine::Label* l = ref.get()) l->set_position({x, 0.0f});
        };
        engine::Tween* pages = create_tween();
        pages->set_pause_mode(engine::TweenPauseMode::PROCESS);
        pages->tween_interval(PAGES_AT);
        pages->tween_method<float>(
            [ref](float a) {
                if (engine::Label* l = ref.get()) UiKit::set_alpha(l, a);
            },
            0.0f, 1.0f, PAGES_FADE);
        pages->parallel();
        pages->tween_method<float>(slide, PAGES_SHIFT * toward_end, -PAGES_OVERSHOOT * toward_end, PAGES_SLIDE);
        pages->tween_method<float>(slide, -PAGES_OVERSHOOT * toward_end, 0.0f, PAGES_SETTLE);
    }
    for (size_t i = 0; i < result.new_perks.size(); ++i) {
        const JsonValue perk = Perks::perk(result.new_perks[i]);
        const std::string name = perk.is_object() ? perk.value("name_key", std::string()) : std::string();
        add_toast(engine::fill_template(UiKit::tr("UI_FEAT_EARNED"), {name.empty() ? std::string() : UiKit::tr(name)}),
                  static_cast<int>(i));
    }
    place_overlays();
}

// Sizes the plate to its text and leaves it transparent; the tween then pops it in, holds it and
// fades it out. The index only delays the start, which lets several toasts share one place in
// turn.
void ResultsMenu::add_toast(const std::string& text, int index) {
    auto* toast = _screen->add_child(std::make_unique<HudBox>("FeatToast"));
    toast->set_mouse_filter(engine::MouseFilter::IGNORE);
    auto* panel = toast->make_child<engine::Panel>("Plate");
    panel->set_style(UiInk::plate(UiInk::GOLD, UiInk::INK));
    panel->set_mouse_filter(engine::MouseFilter::IGNORE);
    engine::Label* label = UiText::label(toast, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT, true);
    UiText::raw(label, text);
    const engine::Vector2 size{std::round(UiText::width(label)) + TOAST_PAD_X,
                               static_cast<float>(UiInk::band(UiI18n::SIZE_BODY) + TOAST_PAD_Y)};
    toast->set_size(size);
    // Scaling works around the pivot, so putting it in the middle makes the toast grow from its
    // centre.
    toast->set_pivot(size / 2.0f);
    panel->set_size(size);
    UiText::fit_centered(label, size);
    toast->set_scale({TOAST_START_SCALE, TOAST_START_SCALE});
    UiKit::set_alpha(toast, 0.0f);
    _toasts.emplace_back(toast);

    engine::Ref<HudBox> ref(toast);
    auto fade = [ref](float a) {
        if (HudBox* t = ref.get()) UiKit::set_alpha(t, a);
    };
    engine::Tween* pop = create_tween();
    pop->set_pause_mode(engine::TweenPauseMode::PROCESS);
    pop->tween_interval(TOAST_AT + TOAST_STEP * index);
    pop->tween_method<float>(fade, 0.0f, 1.0f, TOAST_FADE_IN);
    pop->parallel();
    pop->tween_method<float>(
           [ref](float k) {
               if (HudBox* t = ref.get()) t->set_scale({k, k});
           },
           TOAST_START_SCALE, 1.0f, TOAST_GROW)
        .set_trans(engine::Trans::BACK)
        .set_ease(engine::Ease::OUT);
    pop->tween_interval(TOAST_HOLD);
    // A faded toast stays in _toasts until the plate is cleared, so toast_room() keeps its value
    // and the plate does not shift when a toast ends.
    pop->tween_method<float>(fade, 1.0f, 0.0f, TOAST_FADE_OUT);
}

// Room for a single toast however many there are, as they appear one after another in the same
// place.
float ResultsMenu::toast_room() const {
    if (_toasts.empty()) return 0.0f;
    return static_cast<float>(SCREEN_MARGIN + UiInk::band(UiI18n::SIZE_BODY) + TOAST_PAD_Y + TOAST_GAP);
}

// Places every row of the tally in the plate's own coordinates and returns the plate's size. It
// first measures what the content needs, then picks a shape that fits the visible height, then
// sets the rows from top to bottom.
engine::Vector2 ResultsMenu::arrange_tally(MenuPlate& plate, engine::Vector2 visible) {
    const bool rtl = UiI18n::is_rtl();
    const int inset = MenuPlate::ROW_INSET;
    const int names_from = FIGURE_ROWS;
    const int rank_row = names_from + _names;
    const int action_row = rank_row + 1;
    // With fewer rows than expected the indices below would run past the end, so it answers a bare
    // width and places nothing.
    if (plate.row_count() <= action_row) return {static_cast<float>(TALLY_WIDTH), 0.0f};
    const float margin = static_cast<float>(SCREEN_MARGIN);
    // Never less than the standard width, so a very narrow window does not squeeze the plate any
    // further.
    const float max_width = std::max(static_cast<float>(TALLY_WIDTH), visible.x - 2.0f * margin);
    const float max_height = visible.y - toast_room() - 2.0f * margin;

    // A figure row needs its label, the gutter and its value inside a box of the row's insets.
    float figure_width = 0.0f;
    for (int i = 0; i < FIGURE_ROWS; ++i)
        figure_width =
            std::max(figure_width, 10.0f + plate.label_width(i) + MenuPlate::GUTTER + plate.value_width(i) + 5.0f);
    figure_width = std::ceil(figure_width);
    const float rank_width = std::ceil(plate.label_width(rank_row));
    // The band's parts added from its start to its end: payout lines, gutter, rank title, seal.
    // SEAL_IN_X measures from the edge to the seal's centre, so the last term is the space left
    // beyond the seal.
    const float band_need = PAYOUT_INSET + _payout_width + MenuPlate::GUTTER + rank_width + RANK_GAP + SEAL_SIZE +
        (SEAL_IN_X - SEAL_SIZE / 2);
    const float heading_need = plate.heading() ? UiText::width(plate.heading()) + 4.0f * MenuPlate::PAD : 0.0f;
    const float base_width =
        std::max({static_cast<float>(TALLY_WIDTH), figure_width + 2.0f * inset, band_need, heading_need});

    const float pitch_full = static_cast<float>(plate.row(0).height);
    const float action_h = static_cast<float>(plate.row(action_row).height);
    // Payout lines are outlined: a step of their whole height keeps them apart.
    float payout_step = static_cast<float>(PAYOUT_ROW_H);
    for (const PayoutLine& line : _payout)
        if (engine::Label* l = line.label.get()) payout_step = std::max(payout_step, std::ceil(UiText::text_height(l)));
    // Tall enough for whichever needs most: the standard band, the seal with 4 px to spare, or all
    // the payout lines with the same 4 px.
    const float band_h = std::max({static_cast<float>(SEAL_BAND), static_cast<float>(SEAL_SIZE + 4),
                                   payout_step * static_cast<float>(_payout.size()) + 4.0f});

    // Rows start under the heading's whole band.
    const float top = plate.heading() ? static_cast<float>(MenuPlate::HEADING_TOP + UiInk::band(UiI18n::SIZE_DISPLAY))
                                      : static_cast<float>(plate.content_top());
    std::vector<float> name_widths;
    for (int i = names_from; i < rank_row; ++i) name_widths.push_back(std::ceil(plate.label_width(i)));

    // Tries a shape: figures in `columns` columns at `pitch`; answers the plate's height and
    // width, and where each name goes.
    struct Shape {
        int columns = 1;
        float pitch = 0.0f, width = 0.0f, height = 0.0f;
        std::vector<Placed> names;
        int name_lines = 0;
    };
    auto shape_of = [&](int columns, float pitch) {
        Shape sh;
        sh.columns = columns;
        sh.pitch = pitch;
        sh.width = std::min(max_width, std::max(base_width, columns * figure_width + 2.0f * inset));
        // The 20 px are the two 10 px margins that the name placement below takes from each line.
        const float line_room = sh.width - 2.0f * inset - 20.0f;
        sh.names = flow(name_widths, line_room, static_cast<float>(NAME_GAP));
        sh.name_lines = sh.names.empty() ? 0 : sh.names.back().line + 1;
        // Division rounded up: seven figures in two columns need (7 + 1) / 2 = 4 lines.
        const int figure_lines = (FIGURE_ROWS + columns - 1) / columns;
        sh.height = top + figure_lines * pitch + SECTION_GAP + sh.name_lines * pitch + SECTION_GAP + band_h +
            SECTION_GAP + action_h + MenuPlate::PAD;
        return sh;
    };
    // The roomiest shape that fits: one column at full pitch, two columns, then closer rows.
    Shape sh = shape_of(1, pitch_full);
    if (sh.height > max_height) sh = shape_of(2, pitch_full);
    // Closes the rows by one pixel at a time in two columns and stops at the first pitch that
    // fits. If none does, the last shape tried is used although it is too tall.
    for (float pitch = pitch_full - 1.0f; sh.height > max_height && pitch >= MIN_PITCH; pitch -= 1.0f)
        sh = shape_of(2, pitch);

    const float w = sh.width;
    const float column_w = (w - 2.0f * inset) / static_cast<float>(sh.columns);
    const int figure_lines = (FIGURE_ROWS + sh.columns - 1) / sh.columns;
    float y = top;
    for (int i = 0; i < FIGURE_ROWS; ++i) {
        const int column = i / figure_lines, line = i % figure_lines;
        // In Persian the first column stands on the right.
        const int place = rtl ? sh.columns - 1 - column : column;
        plate.place_row(i, {std::round(inset + column_w * place), y + line * sh.pitch, std::floor(column_w), sh.pitch});
    }
    y += figure_lines * sh.pitch + SECTION_GAP;
    // A name's box holds its label 10 px in from the start edge, as every line's does.
    for (size_t k = 0; k < sh.names.size(); ++k) {
        const float lw = name_widths[k];
        // flow() counts x from the reading start, so right-to-left mirrors it. With w 300, inset
        // 4, x 0 and a 40 px name, the box starts at 300 - 4 - 10 - 0 - 40 - 10 = 236 and ends at
        // 286.
        const float x = rtl ? w - inset - 10.0f - sh.names[k].x - lw - 10.0f : inset + sh.names[k].x;
        plate.place_row(names_from + static_cast<int>(k),
                        {std::round(x), y + sh.names[k].line * sh.pitch, lw + 10.0f, sh.pitch});
    }
    y += sh.name_lines * sh.pitch + SECTION_GAP;
    // The seal and payout lines are not rows of the plate. These three figures are how
    // place_overlays() learns where the band is, so it has to run after this arrangement.
    _band_top = y;
    _band_height = band_h;
    _payout_pitch = payout_step;
    // The rank title stands before the seal, at the band's end side.
    const float seal_left = rtl ? SEAL_IN_X - SEAL_SIZE / 2.0f : w - SEAL_IN_X - SEAL_SIZE / 2.0f;
    const float rank_box = rank_width + 10.0f;
    const float rank_x = rtl ? seal_left + SEAL_SIZE + RANK_GAP : seal_left - RANK_GAP - rank_box;
    plate.place_row(rank_row, {std::round(rank_x), std::round(y + (band_h - pitch_full) / 2.0f), rank_box, pitch_full});
    y += band_h + SECTION_GAP;
    plate.place_row(action_row, {static_cast<float>(inset), y, w - 2.0f * inset, action_h});
    y += action_h + MenuPlate::PAD;
    return {w, y};
}

// Puts the seal, payout lines and toasts where the plate's present size calls for them. It adds up
// nothing from earlier calls, so it can run on every resize, language change or step of the count.
void ResultsMenu::place_overlays() {
    MenuPlate* plate = _plate.get();
    if (!plate || !plate->is_built() || !_screen) return;
    const bool rtl = UiI18n::is_rtl();
    const float w = static_cast<float>(plate->plate_width());
    const float h = static_cast<float>(plate->plate_height());
    // The defeat plate has no band: the tally's arrangement sets it.
    const bool banded = _shown == Shown::TALLY && _band_height > 0.0f;
    // With no arranged band the bottom SEAL_BAND pixels of the plate stand in for it.
    const float band_top = banded ? _band_top : h - static_cast<float>(SEAL_BAND);
    const float band_h = banded ? _band_height : static_cast<float>(SEAL_BAND);
    if (engine::Sprite2D* seal = _seal.get())
        seal->set_position({rtl ? static_cast<float>(SEAL_IN_X) : w - SEAL_IN_X, std::round(band_top + band_h / 2.0f)});
    // The payout lines stand one step apart, centred as a block in the band.
    const float block = _payout_pitch * static_cast<float>(_payout.size());
    for (size_t r = 0; r < _payout.size(); ++r) {
        engine::Control* holder = _payout[r].holder.get();
        engine::Label* label = _payout[r].label.get();
        if (!holder || !label) continue;
        const float lw = std::round(UiText::width(label));
        const float lh = std::round(UiText::text_height(label));
        label->set_size({lw, lh});
        holder->set_size({lw, lh});
        // The half step aims at the middle of each line's slot. Two lines at a pitch of 12 in a
        // band of 40 make a block of 24, with centres 8 + 6 = 14 and 8 + 18 = 26 below the band's
        // top.
        const float centre = band_top + (band_h - block) / 2.0f + _payout_pitch * (static_cast<float>(r) + 0.5f);
        holder->set_position(
            {rtl ? w - PAYOUT_INSET - lw : static_cast<float>(PAYOUT_INSET), std::round(centre - lh / 2.0f)});
    }
    // Every toast waits its turn in one place above the plate.
    for (const auto& ref : _toasts) {
        engine::Control* toast = ref.get();
        if (!toast) continue;
        toast->set_position({UiLayout::centred_x(_screen, toast->size().x), static_cast<float>(SCREEN_MARGIN)});
    }
}

// Null before the first plate. After close_plate() it can still answer the hidden plate, so it
// does not tell whether one is showing.
MenuPlate* ResultsMenu::plate() const { return _plate.get(); }

engine::Sprite2D* ResultsMenu::rank_seal() const { return _seal.get(); }

// Leaves out lines whose label has been freed, so the count can be lower than the number of lines
// added.
std::vector<engine::Label*> ResultsMenu::payout_lines() const {
    std::vector<engine::Label*> out;
    for (const PayoutLine& line : _payout)
        if (engine::Label* l = line.label.get()) out.push_back(l);
    return out;
}

std::vector<engine::Control*> ResultsMenu::toasts() const {
    std::vector<engine::Control*> out;
    for (const auto& toast : _toasts)
        if (engine::Control* t = toast.get()) out.push_back(t);
    return out;
}

// Takes the ids of both plates; an unknown one does nothing. A noted defeat is shown when the next
// scene opens, so trying again only has to uncover that scene.
void ResultsMenu::choose(const std::string& id) {
    if (id == FALL_OUT)
        fall_out();
    else if (id == TRY_AGAIN)
        close_plate();
    else if (id == QUIT)
        quit_to_title();
}

// Hides the plate without freeing it; clear_plate() does that when another is made. Stopping the
// dismiss timer keeps it from choosing a second time after the player has chosen.
void ResultsMenu::close_plate() {
    _dismiss_left = 0.0;
    _live = false;
    if (_screen) _screen->hide();
    if (engine::SceneTree* t = tree()) t->set_paused(false);
}

// The order matters: the settlement reads the run and the next scene is asked for before
// reset_run_clock() forgets both run and settlement. Resetting after start_new_run() also wipes
// whatever the listeners recorded during that call.
void ResultsMenu::fall_out() {
    close_plate();
    settle();  // a no-op after a settlement; tries once more after one that found no node
    const std::string next = CampaignFlow::next_scene_after_tally();
    if (GameState* state = GameState::instance()) state->start_new_run();
    reset_run_clock();
    go_to(next);
}

// Unlike fall_out() it does not try to settle again, so a settlement that failed at the win is
// given up here.
void ResultsMenu::quit_to_title() {
    close_plate();
    if (GameState* state = GameState::instance()) state->start_new_run();
    reset_run_clock();
    go_to(TITLE_SCENE);
}

void ResultsMenu::go_to(const std::string& scene) {
    engine::SceneTree* t = tree();
    // Keeps the tree's answer, so the clock in _process() stops only for a change of scene that
    // was accepted.
    if (t) _leaving = t->change_scene(scene);
}
