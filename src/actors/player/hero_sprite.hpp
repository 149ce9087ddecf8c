#pragma once
// HeroSprite: the hero's animated sprite as far as play goes: the animations cut from the
// rig's strips, the one playing, its frame and speed factor, advanced every frame. It draws
// nothing yet; when the engine's AnimatedSprite2D lands it takes this node's place under
// `Visual` and the hero calls the same operations on it.
//
// Also the hero's choice of animation for a step, as a function of its state, so the rules can
// be read and tested apart from the body.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "src/lib/sprite_strips.hpp"

class HeroSprite : public engine::Node2D, public StripAnimations {
public:
    HeroSprite() : engine::Node2D("Sprite") {}

    // StripAnimations: the frames SpriteStrips cuts.
    bool has_animation(std::string_view name) const override;
    void add_animation(std::string_view name) override;
    void set_animation_speed(std::string_view name, float fps) override;
    void set_animation_loop(std::string_view name, bool loop) override;
    void add_frame(std::string_view name, const engine::Rect2& region) override;
    // Drops every animation (a new rig is built from scratch); the sprite stops.
    void clear_animations();

    // Plays `name` from frame 0, or lets it go on when it is already playing. An unknown name
    // stops the sprite on it.
    void play(std::string_view name);
    // Starts `name` again from frame 0 even when it is playing.
    void restart(std::string_view name);
    void set_frame(int frame);
    const std::string& animation() const { return _current; }
    int frame() const { return _frame; }
    bool is_playing() const { return _playing; }
    float speed_scale() const { return _speed_scale; }
    void set_speed_scale(float s) { _speed_scale = s; }
    int frame_count(std::string_view name) const;
    float animation_speed(std::string_view name) const;  // frames per second; 0 for unknown
    bool animation_loops(std::string_view name) const;

protected:
    void _process(double delta) override;

private:
    struct Animation {
        float fps = 5.0f;
        bool loop = true;
        std::vector<engine::Rect2> frames;
    };
    const Animation* find(std::string_view name) const;

    std::map<std::string, Animation, std::less<>> _animations;
    std::string _current;
    int _frame = 0;
    double _frame_time = 0.0;  // s into the current frame, at speed 1
    bool _playing = false;
    float _speed_scale = 1.0f;
};

// What the hero's animation choice reads, each physics step.
struct HeroAnimState {
    bool hurt_flash = false;     // a shield hit's flash is running
    bool on_floor = true;
    bool rising = false;         // vertical velocity upward
    bool combo_flash = false;    // a melee combo frame is held
    bool combo_playing = false;  // and "combo" is the animation playing
    float axis = 0.0f;           // movement input, -1..1
    float speed_x = 0.0f;        // horizontal velocity, px/s
    bool fire_flash = false;     // a shot or swing just left
};

struct HeroAnimChoice {
    std::string_view animation;
    int frame = -1;          // a pose to hold; -1 lets the animation run
    float speed_scale = 1.0f;
    bool keep = false;       // leave whatever plays alone (the combo frame)
};

// First match wins: hurt; in the air the jump poses (0 rising, 1 falling); a held combo frame;
// running, faster with speed; the fire pose; idle.
HeroAnimChoice choose_hero_animation(const HeroAnimState& s);
