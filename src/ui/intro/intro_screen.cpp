/*
 * Plays the beats table against a clock. _ready builds the nodes once and enters a first beat;
 * _process advances _total for the whole screen and _beat_time for the current beat, and moves on
 * when the beat's length is reached. enter_beat clears the last staging, sets captions and music,
 * and has stage() start pictures and tweens. Presses, the back request, a debug switch and the end
 * of the last beat all lead to finish, which fades to black and changes scene. Tween callbacks
 * that move nodes test an engine::Ref first, since strips are freed between beats.
 */
#include "src/ui/intro/intro_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/input_event.hpp"
#include "engine/core/os.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/label.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "services/audio_director.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/ui/front_road.hpp"
#include "src/ui/intro/intro_qa.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "src/ui/lib/ui_ink.hpp"
#include "src/ui/lib/ui_kit.hpp"
#include "src/ui/lib/ui_layout.hpp"
#include "src/ui/lib/ui_settings.hpp"
#include "src/ui/lib/ui_text.hpp"

namespace {

using engine::Vector2;

constexpr float CAPTION_PAD_X = 8.0f;  // px of plate beside the widest caption line
constexpr float CAPTION_PAD_Y = 4.0f;  // px above and below the lines
constexpr float CHIP_LABEL_X = 6.0f;   // px
constexpr float CHIP_LABEL_Y = 4.0f;   // px
constexpr float CHIP_EDGE = 6.0f;      // px from the screen's edges
constexpr float TALLY_BELOW_CENTRE = 40.0f;
constexpr float STRIKE_H = 2.0f;
constexpr float STRIKE_OVERHANG = 3.0f;  // px each side
constexpr double WALK_TIME = 4.0;        // s the two heroes take to reach their marks
constexpr const char* GROUP_SEPARATOR = ",";
constexpr const char* GROUP_SEPARATOR_FA = "\u066C";

std::string strip_path(const std::string& file) { return std::string(IntroScreen::STRIP_DIR) + file; }

std::string plate_path(const std::string& file) {
    if (file == IntroScreen::TITLE_BACKGROUND) return std::string("assets/ui/") + file;
    return std::string(IntroScreen::PLATE_DIR) + file;
}

}  // namespace

// Rows play in this order, 62 s in total. Each kind must match a branch of stage(): an unknown one
// would still run its captions and its time, but over an empty stage. The branches read plates by
// position without checking the count, so "seam_cross" needs two entries and "earth_pan", "eyes"
// and "rank_title" need one.
const std::array<IntroBeat, 7>& IntroScreen::beats() {
    // clang-format off
    static const std::array<IntroBeat, 7> table = {{
        {"date_field", 8.0, "candles_in", {"INTRO_B1_LINE1", "INTRO_B1_LINE2"}, {}, {}, "muster_fade_in"},
        {"accounting",
         10.0,
         "parallax_cold",
         {"INTRO_B2_LINE1", "INTRO_B2_LINE2"},
         {"b2_sky.png", "b2_far.png", "b2_mid.png"},
         {2.0f, 2.0f, 5.0f}},
        {"fifty_thousand", 8.0, "tally", {"INTRO_B3_LINE1"}, {}, {}, "silence"},
        {"earth_remembers", 10.0, "earth_pan", {"INTRO_B4_LINE1", "INTRO_B4_LINE2"}, {"b4_earth.png"}},
        {"eyes_open", 8.0, "eyes", {"INTRO_B5_LINE1", "INTRO_B5_LINE2"}, {"b5_ranks.png"}},
        {"crossing", 10.0, "seam_cross", {"INTRO_B6_LINE1", "INTRO_B6_LINE2"}, {"b6_cold.png", "b6_gold.png"}},
        {"the_rank", 8.0, "rank_title", {"INTRO_B7_TAGLINE"}, {TITLE_BACKGROUND}},
    }};
    // clang-format on
    return table;
}

IntroScreen::IntroScreen() : engine::Control("intro") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// The clamp holds u at 0 until 1.2 s and at 1 from 4.0 s on. At t = 2.6, u is 0.5 and the result
// is 50000 x 0.125 = 6250, so the count creeps at first and races at the end.
int IntroScreen::tally_value(double t) {
    const double u = std::clamp((t - TALLY_STROKES_END) / (TALLY_COUNT_END - TALLY_STROKES_END), 0.0, 1.0);
    return std::min(TALLY_TOTAL, int(std::lround(TALLY_TOTAL * u * u * u)));
}

// A separator goes before a digit when the digits left, that one included, are a multiple of
// three: for 50000 that happens at i = 2, giving "50,000". The i > 0 test keeps one off the front
// of a number such as 100. Expects values of 0 or more, as a minus sign is counted like a digit.
std::string IntroScreen::group_digits(int value, const std::string& separator) {
    std::string digits = std::to_string(value);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string IntroScreen::tally_text(double t) {
    if (t < TALLY_STROKES_END) {
        // A stroke is added about every 0.03 s (1.2 s / 40): t = 0.61 gives 20. The lower bound of
        // 1 keeps the text from being empty at t = 0.
        const int strokes = std::max(1, int(t / TALLY_STROKES_END * TALLY_STROKES));
        return std::string(size_t(strokes), '|');
    }
    const bool rtl = UiI18n::is_rtl();
    return UiText::localize_digits(group_digits(tally_value(t), rtl ? GROUP_SEPARATOR_FA : GROUP_SEPARATOR));
}

bool IntroScreen::chip_showing() const { return _chip_on; }

// The order matters: settings and language come before build(), which creates text labels, and
// build() comes before enter_beat(), which uses the nodes without checking them for null.
void IntroScreen::_ready() {
    UiSettings::ensure_loaded();
    UiI18n::boot(this);
    // The back request skips the intro instead of leaving the game.
    tree()->quit_on_go_back = false;
    const auto& args = engine::Os::user_args();
    _replay = std::find(args.begin(), args.end(), REPLAY_ARG) != args.end();
    build();
    UiLayout::follow(
        this, [this] { relayout(); }, "intro");
    const int qa_beat = IntroQa::beat();
    // A beat number past the table is brought back to the last row, so 12 opens beat 6; -1,
    // meaning no switch was given, opens beat 0. Music commands of the beats jumped over are not
    // run.
    enter_beat(qa_beat >= 0 ? std::clamp(qa_beat, 0, int(beats().size()) - 1) : 0);
    engine::Ref<engine::ColorRect> fade(_fade);
    engine::Tween* fade_in = create_tween();
    // Kept so that finish can stop this tween; otherwise two tweens would write the fade's alpha
    // at once.
    _fade_in = engine::Ref<engine::Tween>(fade_in);
    fade_in->tween_method<float>(
        [fade](float a) {
            if (engine::ColorRect* f = fade.get()) f->set_color(f->color().with_alpha(a));
        },
        1.0f, 0.0f, FADE_IN);
}

// Creates each node once; the beats then reuse them by showing, hiding and moving them. Plates,
// strips and the wordmark hang under _stage, so scaling or shaking it moves them together, while
// the tally, captions and chip are outside it and keep still.
void IntroScreen::build() {
    FrontRoad::backdrop(this);

    _stage = make_child<engine::Node2D>("Stage");
    const char* layer_names[] = {"PlateA", "PlateB", "PlateC"};
    for (size_t i = 0; i < _layers.size(); ++i) {
        _layers[i] = _stage->make_child<IntroPlate>(layer_names[i]);
        _layers[i]->set_mouse_filter(engine::MouseFilter::IGNORE);
        _layers[i]->set_stretch_mode(engine::StretchMode::KEEP);
        _layers[i]->hide();
    }
    _strips = _stage->make_child<engine::Node2D>("Strips");
    _wordmark = _stage->make_child<engine::TextureRect>("Wordmark");
    _wordmark->set_mouse_filter(engine::MouseFilter::IGNORE);
    _wordmark->hide();

    _tally_layer = make_child<engine::Control>("TallyLayer");
    _tally_layer->set_mouse_filter(engine::MouseFilter::IGNORE);
    _tally = UiText::label(_tally_layer, UiI18n::SIZE_DISPLAY, UiInk::BONE, false, true);
    _tally->set_name("Tally");
    _tally->hide();
    _strike = _tally_layer->make_child<engine::ColorRect>(UiInk::VIOLET);
    _strike->set_name("Strike");
    _strike->set_mouse_filter(engine::MouseFilter::IGNORE);
    _strike->hide();

    auto* captions = make_child<engine::Control>("CaptionLayer");
    captions->set_mouse_filter(engine::MouseFilter::IGNORE);
    _caption_plate = FrontRoad::plate(captions, "CaptionPlate");

    _chip = FrontRoad::plate(this, "SkipChip");
    _chip_label = UiText::label(_chip, UiI18n::SIZE_BODY, UiInk::GOLD_LIGHT);
    _chip_label->set_name("SkipLabel");
    _chip->hide();

    // Starts opaque black and is added after the other layers, so it can cover them all; _ready
    // fades it out and finish fades it back in.
    _fade = make_child<engine::ColorRect>(engine::Color(0, 0, 0, 1));
    _fade->set_name("Fade");
    _fade->set_fill_screen(true);
    _fade->set_mouse_filter(engine::MouseFilter::IGNORE);
}

void IntroScreen::relayout() {
    set_position({0, 0});
    set_size(UiLayout::size(this));
    layout_captions();
    layout_chip();
}

// Returns null when the picture can't be had, in which case the layer stays hidden as enter_beat
// left it. The width, size and position are set anew because an earlier beat may have clipped or
// moved the same layer. The picture is centred on the 480 x 270 canvas in whole pixels: one 560 px
// wide starts at x = -40.
IntroPlate* IntroScreen::show_plate(int layer, const std::string& file) {
    auto texture = FrontRoad::optional_texture(plate_path(file));
    if (!texture) return nullptr;
    IntroPlate* rect = _layers[size_t(layer)];
    rect->set_shown_width(-1.0f);
    rect->set_texture(texture);
    rect->set_size(texture->size());
    rect->set_position(
        {std::round((CANVAS_W - texture->size().x) * 0.5f), std::round((CANVAS_H - texture->size().y) * 0.5f)});
    rect->show();
    return rect;
}

// Returns null when the file is missing or its frames can't be added, so callers must test the
// result. The sprite becomes a child of _strips and lives until the next enter_beat.
engine::Node2D* IntroScreen::add_strip(const std::string& file, int frames, float fps, bool loop, Vector2 centre) {
    const std::string path = strip_path(file);
    if (!engine::Files::exists(engine::Paths::data_path(path))) return nullptr;
    // One frame set per file, frame count, speed and loop flag while the screen lives.
    const std::string name = engine::strfmt("%s/%d/%g/%d", file, frames, fps, loop ? 1 : 0);
    // Sprites with the same settings share one set, so the 96 candles load "candle_flame.png"
    // once. A set that fails to load isn't kept, and the next call tries again.
    std::shared_ptr<engine::SpriteFrames> set;
    for (const auto& known : _frame_sets)
        if (known->has_animation(name)) set = known;
    if (!set) {
        set = std::make_shared<engine::SpriteFrames>();
        if (!SpriteStrips::add_strip(*set, name, path, frames, fps, loop)) return nullptr;
        _frame_sets.push_back(set);
    }
    auto* sprite = _strips->make_child<engine::AnimatedSprite2D>();
    sprite->set_sprite_frames(set);
    sprite->set_centered(true);
    sprite->set_position(centre);
    static engine::Random starts;  // every strip starts on a random frame
    sprite->play(name, starts.randi_range(0, frames - 1));
    return sprite;
}

// Undoes the last beat before staging the next, so a beat can be entered from any other.
// _beat_time restarts at 0, which means that time run over the previous beat's length is not
// carried along.
void IntroScreen::enter_beat(int index) {
    _beat = index;
    _beat_time = 0.0;
    for (engine::Node* strip : _strips->children()) strip->queue_free();
    // These entries refer to the strips just queued for freeing.
    _candles.clear();
    for (IntroPlate* layer : _layers) layer->hide();
    _wordmark->hide();
    // The tween has to be stopped before the stage is put back to its rest position and scale, or
    // it could go on writing to them during the new beat.
    if (engine::Tween* running = _stage_tween.get()) running->kill();
    _stage_tween.reset();
    _stage->set_position({0, 0});
    _stage->set_scale({1, 1});
    _tally->hide();
    _strike->hide();
    _tally_shown = -1;

    const IntroBeat& beat = beats()[size_t(index)];
    // Captions come before stage(): the tally branch calls update_tally, which reads the caption
    // plate's position to place the count.
    show_captions(beat);
    if (AudioDirector* audio = AudioDirector::instance()) {
        // A beat without a music command leaves what is playing alone, so the chant begun in the
        // first beat runs on through the second and is cut without a fade in the third.
        if (beat.music == "muster_fade_in") {
            audio->muster_start();
        } else if (beat.music == "silence") {
            audio->muster_end();
            audio->stop_music(0.0);
        }
    }
    stage(beat);
}

void IntroScreen::stage(const IntroBeat& beat) {
    engine::Ref<engine::Node2D> stage_ref(_stage);
    auto move_stage = [stage_ref](Vector2 p) {
        if (engine::Node2D* s = stage_ref.get()) s->set_position(p);
    };
    // The fixed seed gives "candles_in" and "tally" the same 96 positions, so the candles seen at
    // the start are the ones that go out later. All three values are drawn for each candle, even
    // when dark isn't kept or the strip is missing; skipping a draw would shift the candles after
    // it.
    auto scatter_candles = [this](bool keep) {
        engine::Random random(CANDLE_SEED);
        for (int i = 0; i < CANDLE_COUNT; ++i) {
            const float x = random.randf_range(4.0f, 476.0f);
            const float y = random.randf_range(40.0f, 258.0f);
            const float dark = random.randf_range(0.2f, 3.6f);
            engine::Node2D* candle = add_strip("candle_flame.png", 3, 6.0f, true, {x, y});
            if (candle && keep) _candles.push_back({engine::Ref<engine::Node2D>(candle), dark});
        }
    };
    const double d = beat.duration;
    if (beat.kind == "candles_in") {
        scatter_candles(false);
        // At scale 1.06 the 480 x 270 canvas grows by 28.8 x 16.2 px; moving it by half of that,
        // (-14.4, -8.1), keeps its centre in place. Scale and position must run in parallel over
        // the same time for the centre to hold during the slow zoom out.
        _stage->set_scale({1.06f, 1.06f});
        _stage->set_position({-14.4f, -8.1f});
        engine::Tween* tween = create_tween();
        tween->set_parallel(true);
        tween->tween_method<Vector2>(
            [stage_ref](Vector2 s) {
                if (engine::Node2D* n = stage_ref.get()) n->set_scale(s);
            },
            Vector2{1.06f, 1.06f}, Vector2{1.0f, 1.0f}, d);
        tween->tween_method<Vector2>(move_stage, Vector2{-14.4f, -8.1f}, Vector2{0.0f, 0.0f}, d);
        _stage_tween = engine::Ref<engine::Tween>(tween);
    } else if (beat.kind == "parallax_cold") {
        for (size_t i = 0; i < beat.plates.size() && i < _layers.size(); ++i) {
            IntroPlate* layer = show_plate(int(i), beat.plates[i]);
            // The backmost layer stays still whatever its drift entry says. The others slide left
            // by drift times duration: 5 px/s over 10 s moves "b2_mid.png" 50 px.
            if (!layer || i == 0 || i >= beat.drift.size()) continue;
            engine::Ref<engine::TextureRect> ref(layer);
            const Vector2 from = layer->position();
            const Vector2 to = from - Vector2{beat.drift[i] * float(d), 0.0f};
            create_tween()->tween_method<Vector2>(
                [ref](Vector2 p) {
                    if (engine::TextureRect* l = ref.get()) l->set_position(p);
                },
                from, to, d);
        }
        add_strip("crowd_row.png", 1, 1.0f, false, {0.0f, 176.0f});
        add_strip("clergy_sil.png", 2, 3.0f, true, {120.0f, 118.0f});
        add_strip("clergy_sil.png", 2, 3.0f, true, {320.0f, 122.0f});
    } else if (beat.kind == "tally") {
        scatter_candles(true);
        _tally->show();
        update_tally(0.0);
    } else if (beat.kind == "earth_pan") {
        if (IntroPlate* layer = show_plate(0, beat.plates.front())) {
            const Vector2 size = layer->size();
            // The pan starts with the picture's top at the canvas top and ends with its bottom at
            // the canvas bottom: a 400 px high picture rises 130 px. One no taller than the canvas
            // gets a rise of 0 and stays put.
            layer->set_position({std::round((CANVAS_W - size.x) * 0.5f), 0.0f});
            const float rise = std::max(0.0f, size.y - CANVAS_H);
            engine::Ref<engine::TextureRect> ref(layer);
            create_tween()->tween_method<float>(
                [ref](float y) {
                    if (engine::TextureRect* l = ref.get()) l->set_position({l->position().x, y});
                },
                0.0f, -rise, d);
        }
    } else if (beat.kind == "eyes") {
        show_plate(0, beat.plates.front());
        // One generator feeds both loops, so changing the number of eyes or the draws per eye also
        // moves the glints. Each eye stays hidden for up to 5 s of the 8 s beat.
        engine::Random random(EYE_SEED);
        for (int i = 0; i < 40; ++i) {
            const float x = random.randf_range(20.0f, 460.0f);
            const float y = random.randf_range(150.0f, 196.0f);
            const float delay = random.randf_range(0.0f, 5.0f);
            if (engine::Node2D* eye = add_strip("eye_ignite.png", 2, 4.0f, true, {x, y})) {
                eye->hide();
                engine::Ref<engine::Node2D> ref(eye);
                create_tween()
                    ->tween_callback([ref] {
                        if (engine::Node2D* e = ref.get()) e->show();
                    })
                    .set_delay(delay);
            }
        }
        for (int i = 0; i < 12; ++i) {
            const float x = random.randf_range(20.0f, 460.0f);
            const float y = random.randf_range(140.0f, 190.0f);
            add_strip("farr_glint.png", 3, 5.0f, true, {x, y});
        }
    } else if (beat.kind == "seam_cross") {
        show_plate(0, beat.plates[0]);
        // The gold plate is uncovered from its left edge, the crack riding on the edge of what
        // shows, across the whole beat.
        if (IntroPlate* gold = show_plate(1, beat.plates[1])) {
            // Must follow show_plate, which sets the width back to the whole picture. At 0 the
            // gold plate draws nothing, and the cold one below shows in full.
            gold->set_shown_width(0.0f);
            const float full = gold->texture()->size().x;
            const Vector2 edge = gold->position();
            engine::Node2D* crack = add_strip("seam_crack.png", 6, 10.0f, true, {edge.x, 0.0f});
            // Hidden until at least 1 px of gold shows. The strip may be null, so the callback
            // tests its handle apart from the plate's. It rounds the width as the plate's _draw
            // does, which keeps the crack on the visible edge: w = 99.6 puts both at 100 px.
            if (crack) crack->hide();
            engine::Ref<IntroPlate> plate_ref(gold);
            engine::Ref<engine::Node2D> crack_ref(crack);
            create_tween()->tween_method<float>(
                [plate_ref, crack_ref, edge](float w) {
                    if (IntroPlate* g = plate_ref.get()) g->set_shown_width(w);
                    if (engine::Node2D* c = crack_ref.get()) {
                        c->set_position({edge.x + std::round(w), 0.0f});
                        c->set_visible(w >= 1.0f);
                    }
                },
                0.0f, full, d);
        }
    } else if (beat.kind == "rank_title") {
        show_plate(2, beat.plates.front());
        const std::string gordafarid = "hero_step_gordafarid.png";
        const std::string arda = "hero_step_arda.png";
        // Holds a reference to the file name, so the two strings above have to be named variables
        // that outlive the loop.
        struct Walker {
            const std::string& file;
            Vector2 from;
            float to_x;
        };
        for (const Walker& w : {Walker{gordafarid, {-40.0f, 190.0f}, 176.0f}, Walker{arda, {520.0f, 190.0f}, 264.0f}}) {
            engine::Node2D* hero = add_strip(w.file, 4, 6.0f, true, w.from);
            if (!hero) continue;
            engine::Ref<engine::Node2D> ref(hero);
            create_tween()->tween_method<Vector2>(
                [ref](Vector2 p) {
                    if (engine::Node2D* h = ref.get()) h->set_position(p);
                },
                w.from, Vector2{w.to_x, w.from.y}, WALK_TIME);
        }
        FrontRoad::show_wordmark(_wordmark);
        _wordmark->set_position(WORDMARK_AT);
        engine::Ref<engine::TextureRect> mark(_wordmark);
        // These steps run one after another: wait out the walk, show the wordmark, then shake the
        // stage 3 px right and left for 0.14 s and end at its origin. The wordmark is a child of
        // the stage and shakes with it.
        engine::Tween* tween = create_tween();
        tween->tween_interval(WALK_TIME);
        tween->tween_callback([mark] {
            if (engine::TextureRect* m = mark.get()) m->show();
        });
        tween->tween_method<Vector2>(move_stage, Vector2{0, 0}, Vector2{3, 0}, 0.04);
        tween->tween_method<Vector2>(move_stage, Vector2{3, 0}, Vector2{-3, 0}, 0.04);
        tween->tween_method<Vector2>(move_stage, Vector2{-3, 0}, Vector2{0, 0}, 0.06);
        _stage_tween = engine::Ref<engine::Tween>(tween);
    }
}

// Replaces the label nodes on each beat, with one line per key. _lines is cleared right after the
// old labels are queued for freeing, so the layout never measures them again.
void IntroScreen::show_captions(const IntroBeat& beat) {
    for (engine::Label* line : _lines) line->queue_free();
    _lines.clear();
    for (const std::string& key : beat.text_keys) {
        engine::Label* line = UiText::label(_caption_plate, UiI18n::SIZE_HEAD, UiInk::PARCHMENT, true);
        UiText::key(line, key);
        _lines.push_back(line);
    }
    layout_captions();
}

void IntroScreen::layout_captions() {
    // Lets relayout run before the first beat is entered, when there is no table row to look up.
    if (_beat < 0 || !_caption_plate) return;
    const float centre_y = beats()[size_t(_beat)].id == "date_field" ? CAPTION_Y_HIGH : CAPTION_Y;
    float total = 0.0f;
    float widest = 0.0f;
    for (engine::Label* line : _lines) {
        total += std::ceil(UiText::text_height(line));
        widest = std::max(widest, std::ceil(UiText::width(line)));
    }
    const float cx = UiLayout::centre_x(this);
    const float top = std::round(centre_y - total * 0.5f);
    const Vector2 plate_at{std::round(cx - widest * 0.5f - CAPTION_PAD_X), top - CAPTION_PAD_Y};
    _caption_plate->set_position(plate_at);
    _caption_plate->set_size({widest + 2.0f * CAPTION_PAD_X, total + 2.0f * CAPTION_PAD_Y});
    _caption_plate->set_visible(!_lines.empty());
    float y = top;
    for (engine::Label* line : _lines) {
        const float w = std::ceil(UiText::width(line));
        const float h = std::ceil(UiText::text_height(line));
        line->set_size({w, h});
        line->set_position({std::round(cx - w * 0.5f) - plate_at.x, y - plate_at.y});
        y += h;
    }
}

void IntroScreen::layout_chip() {
    if (!_chip) return;
    const std::string text = UiKit::tr("INTRO_SKIP_CHIP");
    UiText::raw(_chip_label, UiI18n::is_rtl() ? "\u2039 " + text : text + " \u203A");
    const float w = std::ceil(UiText::width(_chip_label));
    const float h = std::ceil(UiText::text_height(_chip_label));
    _chip_label->set_position({CHIP_LABEL_X, CHIP_LABEL_Y});
    _chip_label->set_size({w, h});
    // 12 and 8 are twice CHIP_LABEL_X and CHIP_LABEL_Y and must change with them. A 60 x 14 label
    // makes a 72 x 22 chip, which on a 480 x 270 screen lies at (402, 242), or at x = 6 in a
    // right-to-left language.
    const Vector2 size{w + 12.0f, h + 8.0f};
    const Vector2 screen = UiLayout::size(this);
    const float x = UiI18n::is_rtl() ? CHIP_EDGE : screen.x - CHIP_EDGE - size.x;
    _chip->set_size(size);
    _chip->set_position({std::round(x), std::round(screen.y - CHIP_EDGE - size.y)});
}

void IntroScreen::update_tally(double t) {
    if (!_tally->is_visible()) return;
    // Strokes use negative keys and the count uses keys from 0 up, so a stroke can't be mistaken
    // for a number: t = 0.61 gives -21. Comparing keys avoids setting the same text again each
    // frame.
    const int value = t < TALLY_STROKES_END ? -1 - int(t / TALLY_STROKES_END * TALLY_STROKES) : tally_value(t);
    if (value != _tally_shown) {
        _tally_shown = value;
        UiText::raw(_tally, tally_text(t));
    }
    const float w = std::ceil(UiText::width(_tally));
    const float h = std::ceil(UiText::text_height(_tally));
    _tally->set_size({w, h});
    // 40 px below the centre, unless the caption plate's top is nearer: our fonts' line boxes
    // are taller than the layout assumed, and the caption would cut the count in half.
    float top = UiLayout::centre_y(this) + TALLY_BELOW_CENTRE;
    // With the caption plate's top at 193 and a count 30 px high, the limit is 163, which wins
    // over 175 (40 px below a centre of 135).
    if (_caption_plate->is_visible()) top = std::min(top, _caption_plate->position().y - h);
    _tally->set_position({UiLayout::centred_x(this, w), std::round(top)});
    if (t >= TALLY_STRIKE_AT) {
        // The 1 px taken off is half of STRIKE_H and centres the bar on the text. It is placed
        // again on each call because the count's size and position can change with the layout.
        _strike->set_position(
            {_tally->position().x - STRIKE_OVERHANG, std::round(_tally->position().y + h * 0.5f - 1.0f)});
        _strike->set_size({w + 2.0f * STRIKE_OVERHANG, STRIKE_H});
        _strike->show();
    }
}

// The skips are tested first and return at once, since finish has then begun and no beat may be
// entered any more. One call enters at most one beat, however long the frame was.
void IntroScreen::_process(double delta) {
    if (_finished) return;
    _total += delta;
    if (_held && _total - _held_since >= HOLD_SKIP_TIME) {
        skip();
        return;
    }
    if (IntroQa::wants_skip() && _total >= IntroQa::SKIP_AT) {
        skip();
        return;
    }
    if (_chip_on && _total > _chip_until) {
        _chip_on = false;
        _chip->hide();
    }
    _beat_time += delta;
    const IntroBeat& beat = beats()[size_t(_beat)];
    if (beat.kind == "tally") {
        // Each candle goes out at its own time between 0.2 and 3.6 s, so all are dark before the
        // count stops at 4.0 s.
        for (const Candle& candle : _candles)
            if (engine::Node2D* node = candle.node.get(); node && _beat_time >= candle.dark) node->hide();
        update_tally(_beat_time);
    }
    if (_beat_time >= beat.duration) {
        if (_beat + 1 < int(beats().size()))
            enter_beat(_beat + 1);
        else
            finish(FADE_OUT);
    }
}

void IntroScreen::_input(engine::InputEvent& event) {
    if (event.is_handled()) return;
    // Handled before the _finished test, so a release ends the hold in any state. Without it
    // _process would go on measuring the hold and skip after 1.2 s.
    if (FrontRoad::is_release(event)) {
        _held = false;
        return;
    }
    if (_finished || !FrontRoad::is_press(event)) return;
    event.set_handled();
    // The start time is taken once per hold; repeated press events without a release between them
    // don't restart it. The same press also counts as a tap, so it can bring up the chip while the
    // hold is running.
    if (!_held) {
        _held = true;
        _held_since = _total;
    }
    tap();
}

// The first accepted tap shows the chip and a second within 3 s skips. On a first viewing a tap at
// 10 s does nothing, one at 16 s shows the chip until 19 s, and one at 18 s skips. A tap after the
// window only opens a new one.
void IntroScreen::tap() {
    if (_finished) return;
    if (!_replay && _total < FIRST_VIEW_GATE && !_chip_on) return;
    if (_chip_on && _total <= _chip_until) {
        skip();
        return;
    }
    _chip_on = true;
    _chip_until = _total + CHIP_WINDOW;
    // Measured again just before it shows, so text and side match the language now in use.
    layout_chip();
    _chip->show();
}

void IntroScreen::_notification(engine::Notification what) {
    if (what == engine::Notification::GO_BACK_REQUEST) skip();
}

void IntroScreen::skip() {
    if (_finished) return;
    _skipped = true;
    finish(SKIP_FADE);
}

// The one way out to the title, for a skip as well as for the natural end. _finished lets it run
// once and stops the beat clock, so a second request during the fade can't start another scene
// change.
void IntroScreen::finish(double fade) {
    if (_finished) return;
    _finished = true;
    if (AudioDirector* audio = AudioDirector::instance()) audio->stop_music(fade);
    // Runs with a debug switch leave the stored flag as it was, so testing doesn't use up the
    // first viewing.
    if (!IntroQa::active()) UiSettings::set_intro_seen(true);
    if (engine::Tween* fading_in = _fade_in.get()) fading_in->kill();
    engine::Ref<engine::ColorRect> plate(_fade);
    engine::Tween* tween = create_tween();
    tween->tween_method<float>(
        [plate](float a) {
            if (engine::ColorRect* f = plate.get()) f->set_color(f->color().with_alpha(a));
        },
        _fade->color().a, 1.0f, fade);
    tween->tween_callback([this] { tree()->change_scene(FrontRoad::TITLE_SCENE); });
}
