#pragma once
// CivilianJail: a jail holding one civilian of a craft, or, as a kennel, the shepherd's dog. One
// melee strike or three arrows open it (fewer arrows for a hero whose perks say so). A freed civilian drops its gift, celebrates (a spin or
// a bow) and runs off to the left; an opened kennel releases the dog. The jail frees itself
// when its story is over: 0.26 s after a kennel opens, 2.525 s after a civilian's.
//
// Children, in this order: the occupant ("Occupant", an animated sprite; a kennel has the
// "DogHolder" instead), the craft token "CraftToken" when the civilian shows a hero's strips,
// the bars holder "Bars" (with the tally marks "ArrowTally1" to "ArrowTally3"), the hitbox
// "Hitbox". They are built when the jail enters the mission, after the runner set its fields.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/canvas_item.hpp"
#include "src/actors/capabilities.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Line2D;
class Polygon2D;
}  // namespace engine

class CivilianJail : public engine::Node2D, public HitTaker, public HitTakerEx, public Sleeper {
public:
    static constexpr std::array<std::string_view, 6> KINDS = {"dancer",  "musician", "poet",
                                                              "painter", "singer",   "acrobat"};
    static constexpr const char* SHEPHERD = "shepherd";
    static constexpr const char* RIG = "civilian";
    static constexpr int ARROWS_TO_BREAK = 3;
    static constexpr double CELEBRATE_TIME = 1.15;                // s; the performance takes 0.7 of it
    static constexpr double FLEE_TIME = 1.5;                      // s
    static constexpr float FLEE_DISTANCE = 210.0f;                // px, always to the left
    static constexpr double PERFORM_TIME = CELEBRATE_TIME * 0.7;  // 0.805 s
    static constexpr double BARS_OPEN_TIME = 0.22;                // s
    static constexpr engine::Vector2 BARS_STRETCH{1.3f, 0.8f};
    static constexpr double KENNEL_FADE_DELAY = 0.08;                                // s
    static constexpr double KENNEL_FADE = 0.18;                                      // s
    static constexpr double STORY_TIME = BARS_OPEN_TIME + PERFORM_TIME + FLEE_TIME;  // 2.525 s
    static constexpr engine::Vector2 GIFT_OFFSET{14.0f, -20.0f};
    static constexpr engine::Vector2 SPARK_OFFSET{0.0f, -22.0f};
    static constexpr float REFUSAL_SPARK_FPS = 16.0f;
    static constexpr float ARROW_SPARK_FPS = 14.0f;
    static constexpr float ARROW_CENTS = 90.0f;
    static constexpr float ARROW_DB = -4.0f;
    static constexpr float FREED_DB = 2.0f;
    static constexpr const char* CIVILIAN_STRIP = "assets/sprites/civilians/%s_%s.png";
    static constexpr const char* HERO_STRIP = "assets/sprites/heroes/%s_%s.png";

    CivilianJail();

    // Set by the runner before the jail enters the mission.
    std::string kind = "dancer";     // one of KINDS, or SHEPHERD for a kennel
    std::string rig = "gordafarid";  // whose strips stand in for a craft without its own
    std::string gift;                // a loadout kind dropped on opening; empty for none

    // HitTakerEx: melee opens; an arrow (or sling stone) counts; any other kind sparks and is
    // blocked. Nothing once open.
    bool take_hit_ex(int damage, engine::Vector2 from, HitKind kind) override;
    // Does nothing: pools and falling columns cannot open a jail.
    void take_hit(int damage) override {}

    bool is_kennel() const { return kind == SHEPHERD; }
    bool is_freed() const { return _freed; }
    int arrows_taken() const { return _arrows; }
    // The arrows that open it: ARROWS_TO_BREAK less the hero's perks' hits, at least one. A
    // tally mark stands for each when it enters the mission.
    int arrows_to_open() const;
    // Whether the occupant shows the hero rig's strips (and so carries the craft token).
    bool shows_hero_strips() const { return _token != nullptr; }

    engine::AnimatedSprite2D* occupant() const { return _occupant; }
    engine::Node2D* dog_holder() const { return _dog; }
    engine::Polygon2D* token() const { return _token; }
    engine::Node2D* bars() const { return _bars; }
    engine::Line2D* tally(int number) const;  // 1 to 3
    engine::Area2D* hitbox() const { return _hitbox; }

    // The craft token's colour and outline (px from the token's centre): the last row for a
    // craft not listed.
    struct Token {
        std::string_view craft;
        engine::Color colour;
        std::array<engine::Vector2, 8> points;
        int count;
    };
    static const Token& token_for(std::string_view craft);

    // Sleeper: while nobody has opened it; it wakes with its bobbing clock run on.
    bool may_sleep() const override;
    void wake_up(const SleptTime& slept) override;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void count_arrow();
    void open();
    void celebrate();
    void flee();

    engine::AnimatedSprite2D* _occupant = nullptr;
    engine::Node2D* _dog = nullptr;
    engine::Polygon2D* _token = nullptr;
    engine::Node2D* _bars = nullptr;
    std::array<engine::Line2D*, ARROWS_TO_BREAK> _tally{};
    engine::Area2D* _hitbox = nullptr;
    int _arrows = 0;
    bool _freed = false;
    double _clock = 0.0;
};
