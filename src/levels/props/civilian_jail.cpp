/*
 * Builds either a civilian or a dog behind bars, counts the blows that open the jail, and plays
 * the story that follows. Melee opens it directly and arrows go through count_arrow, both ending
 * in open(). From there a kennel summons the shepherd and fades, while a civilian passes through
 * celebrate() and flee(), each started by the last callback of the tween before it. Once _freed is
 * set, _process stops bobbing the occupant, so that those tweens own its position. The final
 * callback of either story frees the node.
 */
#include "src/levels/props/civilian_jail.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "services/events.hpp"
#include "src/actors/allies/shepherd.hpp"
#include "src/actors/hit_protocol.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/props/prop_kit.hpp"
#include "src/lib/palette.hpp"
#include "src/lib/sprite_strips.hpp"
#include "src/meta/effects_sheet.hpp"

using engine::Vector2;

namespace {

constexpr Vector2 KENNEL_AT{-2.0f, -2.0f};
constexpr float KENNEL_SCALE = 0.85f;
constexpr float CIVILIAN_BOB_RATE = 2.2f;  // rad/s
constexpr float CIVILIAN_BOB = 0.8f;       // px
constexpr float KENNEL_BOB_RATE = 1.9f;    // rad/s
constexpr float KENNEL_BOB = 0.7f;         // px
constexpr float TALLY_POP = 1.8f;
constexpr double TALLY_BACK = 0.18;  // s
constexpr float JOLT_X = 1.5f;       // px
constexpr engine::Color JOLT_TINT{1.15f, 1.0f, 0.72f};
constexpr float SPIN_RISE_Y = -30.0f;  // px
constexpr float BOW_DEGREES = -18.0f;
// The bow and the straightening add up to 0.805 s, the same as PERFORM_TIME, so a bowing civilian
// starts to run as late as a spinning one. Change them together.
constexpr double BOW_DOWN = 0.46;  // s
constexpr double BOW_UP = 0.345;   // s
constexpr Vector2 TOKEN_RAISED{9.0f, -34.0f};
constexpr Vector2 TOKEN_RUNNING{-6.0f, -20.0f};
constexpr double TOKEN_TO_RUN = 0.2;     // s
// Delay and fade add up to 1.5 s, which is FLEE_TIME: the civilian is fully faded just as the run
// ends.
constexpr double FLEE_FADE_DELAY = 0.9;  // s
constexpr double FLEE_FADE = 0.6;        // s

// clang-format off
using Token = CivilianJail::Token;
// Each row ends with the number of points in use, since the array always holds eight and the
// unused ones stay at zero. The fallback must remain the last row, because token_for returns the
// back of the table when no craft matches.
const std::array<Token, 6> TOKENS = {{
    {"dancer", Palette::CRIMSON, {{{0, -4}, {4, -2}, {1, 1}, {5, 4}, {0, 3}, {-1, -1}}}, 6},
    {"musician", Palette::LEATHER, {{{-1, -6}, {1, -6}, {1, 0}, {3, 2}, {2, 5}, {-2, 5}, {-3, 2}, {-1, 0}}}, 8},
    {"poet", Palette::GOLD_LIGHT, {{{-3, -3}, {4, -4}, {4, 3}, {-3, 4}, {-2, 0.5f}}}, 5},
    {"painter", Palette::TURQUOISE, {{{-1, -6}, {1, -6}, {1, 2}, {3, 5}, {-3, 5}, {-1, 2}}}, 6},
    {"singer", Palette::LAPIS, {{{-2, -5}, {2, -5}, {3, -1}, {1, 4}, {-2, 4}, {-3, -1}}}, 6},
    {"", Palette::GOLD, {{{-4, -1}, {-1, -4}, {3, -4}, {5, -1}, {3, 3}, {-1, 3}, {-3, 2}}}, 7},  // acrobat and any other
}};
// clang-format on

bool spins(std::string_view craft) { return craft == "dancer" || craft == "acrobat"; }

}  // namespace

const CivilianJail::Token& CivilianJail::token_for(std::string_view craft) {
    for (const Token& t : TOKENS)
        if (t.craft == craft) return t;
    return TOKENS.back();
}

CivilianJail::CivilianJail() : engine::Node2D("CivilianJail") {}

engine::Line2D* CivilianJail::tally(int number) const {
    // Numbers start at 1, so tally(1) is index 0; 0 and 4 give null.
    return number >= 1 && number <= ARROWS_TO_BREAK ? _tally[size_t(number - 1)] : nullptr;
}

void CivilianJail::_ready() {
    // The bars serve as the built mark because both kinds of jail have them, while a kennel has no
    // occupant. The announcement below is made on every _ready, even when nothing is built.
    if (!_bars) build();
    if (Events* bus = Events::instance()) bus->captive_type.emit(kind, global_position());
}

void CivilianJail::build() {
    const float baseline = RigSpec::baseline(RIG);
    if (is_kennel()) {
        _dog = make_child<engine::Node2D>("DogHolder");
        _dog->set_position(KENNEL_AT);
        _dog->set_scale({KENNEL_SCALE, KENNEL_SCALE});
        Shepherd::paint(_dog);
    } else {
        _occupant = make_child<engine::AnimatedSprite2D>();
        _occupant->set_name("Occupant");
        auto frames = std::make_shared<engine::SpriteFrames>();
        bool own_idle = true;
        struct Strip {
            const char* anim;
            const char* file;
            int frames;
            float fps;
        };
        // Each strip falls back by itself: if dancer_idle_2.png is missing among the civilians,
        // gordafarid_idle_2.png of the heroes is used for the default rig. Only a missing idle
        // strip calls for the craft token; a borrowed run strip alone does not.
        for (const Strip& s : {Strip{"idle", "idle_2", 2, 2.4f}, Strip{"run", "run_4", 4, 11.0f}}) {
            std::string path = engine::strfmt(CIVILIAN_STRIP, kind, s.file);
            if (!PropKit::has_data_file(path)) {
                path = engine::strfmt(HERO_STRIP, rig, s.file);
                if (std::string_view(s.anim) == "idle") own_idle = false;
            }
            frames->add_animation(s.anim);
            SpriteStrips::add_strip(*frames, s.anim, path, s.frames, s.fps, true);
        }
        _occupant->set_sprite_frames(std::move(frames));
        _occupant->set_position({0.0f, baseline});
        _occupant->set_scale({RigSpec::art_scale(), RigSpec::art_scale()});
        _occupant->play("idle");
        if (!own_idle) {
            const Token& look = token_for(kind);
            // Copies only the first `count` points; the zero points after them would pull the
            // outline to its centre. The token is a child of the jail, not of the occupant, so
            // every later motion has to move it separately.
            _token = PropKit::polygon(this, "CraftToken", {look.points.begin(), look.points.begin() + look.count},
                                      look.colour);
            _token->set_position(RigSpec::hand(RIG));
        }
    }

    _bars = make_child<engine::Node2D>("Bars");
    PropKit::rect(_bars, "Post", {-14, -42}, {-10, 0}, Palette::LEATHER);
    PropKit::rect(_bars, "Post", {10, -42}, {14, 0}, Palette::LEATHER);
    PropKit::rect(_bars, "Lintel", {-15, -44}, {15, -40}, Palette::INK);
    for (float x : {-8.0f, -2.5f, 3.0f, 8.5f})
        PropKit::rect(_bars, "Stave", {x, -40}, {x + 2, -2}, Palette::SKIN_SHADE);
    for (float y : {-30.0f, -12.0f}) PropKit::rect(_bars, "Lashing", {-12, y}, {12, y + 2.5f}, Palette::ASH);
    const float marks[ARROWS_TO_BREAK] = {-6.0f, 0.0f, 6.0f};
    for (int i = 0; i < ARROWS_TO_BREAK; ++i)
        _tally[size_t(i)] = PropKit::line(_bars, engine::strfmt("ArrowTally%d", i + 1),
                                          {{marks[i] - 2, -43}, {marks[i] + 2, -39}}, 1.5f, Palette::ASH);
    // With one hit taken off by perks, two arrows are enough and the third mark is hidden. The
    // marks are settled here once, whereas count_arrow asks for the number again at each arrow.
    for (int i = arrows_to_open(); i < ARROWS_TO_BREAK; ++i) _tally[size_t(i)]->hide();

    const Vector2 hurt = RigSpec::hurt(RIG);
    _hitbox = PropKit::area(this, "Hitbox", CollisionLayers::HITBOX, CollisionLayers::PLAYER_SHOT, hurt,
                            {0.0f, -hurt.y * 0.5f});
}

int CivilianJail::arrows_to_open() const {
    // No perk hits leave 3 arrows, one leaves 2, and three or more still leave 1, so a jail never
    // opens without a blow.
    return std::max(1, ARROWS_TO_BREAK - MissionEffects::count(hero_effects(*this).jail_break_hits));
}

// Returns whether the blow was blocked. An arrow counts as landed even when the jail stays shut.
bool CivilianJail::take_hit_ex(int, Vector2, HitKind hit) {
    if (_freed) return false;
    switch (hit) {
        case HitKind::MELEE:
            open();
            return false;
        case HitKind::ARROW:
            count_arrow();
            return false;
        default:
            PropKit::spark(parent(), position() + SPARK_OFFSET, REFUSAL_SPARK_FPS);
            return true;
    }
}

void CivilianJail::count_arrow() {
    ++_arrows;
    // The count was raised just before, so the first arrow lights mark 1.
    if (engine::Line2D* mark = tally(_arrows)) {
        mark->set_default_color(Palette::GOLD);
        mark->set_scale({TALLY_POP, TALLY_POP});
        if (is_inside_tree())
            PropKit::scale(*create_tween(), mark, {1, 1}, TALLY_BACK)
                .set_trans(engine::Trans::BACK)
                .set_ease(engine::Ease::OUT);
    }
    PropKit::play_varied("arrow_hit", ARROW_CENTS, ARROW_DB);
    PropKit::spark(parent(), position() + SPARK_OFFSET, ARROW_SPARK_FPS);
    if (_bars && is_inside_tree()) {
        // The bars jump 1.5 px aside in 0.05 s, return in 0.08 s while the tint comes up, then
        // lose the tint in 0.12 s.
        engine::Tween* t = create_tween();
        PropKit::x(*t, _bars, JOLT_X, 0.05);
        PropKit::x(*t, _bars, 0.0f, 0.08);
        t->parallel();
        PropKit::modulate(*t, _bars, JOLT_TINT, 0.04);
        PropKit::modulate(*t, _bars, {}, 0.12);
    }
    // Checked last, so the arrow that opens the jail also lights its mark and is heard.
    if (_arrows >= arrows_to_open()) open();
}

void CivilianJail::open() {
    if (_freed) return;
    // Set before anything else, so further hits do nothing and _process no longer overwrites the
    // positions the tweens set.
    _freed = true;
    if (_hitbox) _hitbox->set_monitorable(false);
    const Vector2 at = global_position();
    // Stays null outside the tree. The events, the summon and the gift below do not depend on it;
    // only the animation and the freeing do.
    engine::Tween* t = is_inside_tree() ? create_tween() : nullptr;
    if (t && _bars) {
        PropKit::scale(*t, _bars, BARS_STRETCH, BARS_OPEN_TIME);
        t->parallel();
        PropKit::alpha(*t, _bars, 0.0f, BARS_OPEN_TIME);
    }
    Events* bus = Events::instance();
    if (is_kennel()) {
        if (bus) bus->shepherd_freed.emit(at);
        // Without a hero there is no summon.
        Shepherd::summon(parent(), AllyKit::first_hero(this), "rescue");
        if (t && _dog) {
            // Joins the step of the bars. The dog's fade ends at 0.08 + 0.18 = 0.26 s, later than
            // the bars at 0.22 s, so it sets when the kennel is freed.
            t->parallel();
            PropKit::alpha(*t, _dog, 0.0f, KENNEL_FADE).set_delay(KENNEL_FADE_DELAY);
        }
        if (t) t->tween_callback([this] { queue_free(); });
        return;
    }
    PropKit::play("captive_freed", FREED_DB);
    if (bus) bus->civilian_freed.emit(kind, at);
    // The gift is handed to the parent, at a place in the parent's coordinates, so it does not run
    // off with the jail.
    PropKit::drop(parent(), position() + GIFT_OFFSET, gift);
    if (t) {
        // Without bars the tween has no step yet; the wait keeps the celebration at 0.22 s after
        // the opening.
        if (!_bars) t->tween_interval(BARS_OPEN_TIME);
        t->tween_callback([this] { celebrate(); });
    }
}

// Reached only from the opening tween's callback. Whichever branch is taken lasts PERFORM_TIME, so
// flee() starts at the same moment for every craft.
void CivilianJail::celebrate() {
    if (Events* bus = Events::instance()) bus->civilian_performed.emit(kind, global_position());
    engine::Tween* t = create_tween();
    if (!_occupant) {
        t->tween_interval(PERFORM_TIME);
    } else if (spins(kind)) {
        // One full turn over 0.805 s, during which the occupant rises for the first half and sinks
        // back to the baseline in the second.
        PropKit::rotation(*t, _occupant, engine::TAU, PERFORM_TIME)
            .set_trans(engine::Trans::CUBIC)
            .set_ease(engine::Ease::IN_OUT);
        t->parallel();
        PropKit::y(*t, _occupant, SPIN_RISE_Y, PERFORM_TIME * 0.5)
            .set_trans(engine::Trans::SINE)
            .set_ease(engine::Ease::OUT);
        // The sink starts when the rise ends, inside the same step as the spin, so it names
        // where it starts from (a parallel step reads every start at its own beginning).
        t->parallel();
        PropKit::y(*t, _occupant, RigSpec::baseline(RIG), PERFORM_TIME * 0.5)
            .from(SPIN_RISE_Y)
            .set_trans(engine::Trans::SINE)
            .set_ease(engine::Ease::IN_OUT)
            .set_delay(PERFORM_TIME * 0.5);
    } else {
        PropKit::rotation(*t, _occupant, engine::deg_to_rad(BOW_DEGREES), BOW_DOWN)
            .set_trans(engine::Trans::BACK)
            .set_ease(engine::Ease::IN_OUT);
        PropKit::rotation(*t, _occupant, 0.0f, BOW_UP);
        // The token is lifted during the straightening, not during the bow itself.
        if (_token) {
            t->parallel();
            PropKit::position(*t, _token, TOKEN_RAISED, BOW_UP)
                .set_trans(engine::Trans::BACK)
                .set_ease(engine::Ease::IN_OUT);
        }
    }
    t->tween_callback([this] { flee(); });
}

void CivilianJail::flee() {
    if (_occupant) {
        _occupant->play("run");
        _occupant->set_flip_h(true);
        // A spin ends at a full turn, which looks upright but is not zero; this resets the value.
        _occupant->set_rotation(0.0f);
    }
    engine::Tween* t = create_tween();
    // Moves the jail node itself, so occupant and token travel along as its children. The bars
    // have already faded out by now.
    PropKit::x(*t, this, position().x - FLEE_DISTANCE, FLEE_TIME);
    if (_token) {
        t->parallel();
        PropKit::position(*t, _token, TOKEN_RUNNING, TOKEN_TO_RUN);
    }
    // Run, token move and fade all share one step, so the node is freed after the longest of them,
    // 1.5 s.
    t->parallel();
    PropKit::alpha(*t, this, 0.0f, FLEE_FADE).set_delay(FLEE_FADE_DELAY);
    t->tween_callback([this] { queue_free(); });
}

bool CivilianJail::may_sleep() const { return !_freed; }

// Adds the time slept through, so the bob continues where it would have been.
void CivilianJail::wake_up(const SleptTime& slept) {
    _clock += slept.frame_seconds;
    _process(0.0);  // poses the bobbing occupant for the clock
}

void CivilianJail::_process(double delta) {
    if (_freed) return;
    _clock += delta;
    const float c = static_cast<float>(_clock);
    if (_dog) _dog->set_position({KENNEL_AT.x, KENNEL_AT.y + std::sin(KENNEL_BOB_RATE * c) * KENNEL_BOB});
    // Occupant and token use the same offset, at most 0.8 px, which keeps the token in the hand.
    // The dog has its own slower rhythm.
    const float bob = std::sin(CIVILIAN_BOB_RATE * c) * CIVILIAN_BOB;
    if (_occupant) _occupant->set_position({0.0f, RigSpec::baseline(RIG) + bob});
    if (_token) _token->set_position({RigSpec::hand(RIG).x, RigSpec::hand(RIG).y + bob});
}
