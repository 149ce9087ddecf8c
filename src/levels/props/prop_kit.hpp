#pragma once
// PropKit: what the level props share. Their sounds go to the audio director (when installed),
// their gifts and drops to pickups, their sparks to OneShotFX, and each also to a listener when
// one is set, so tests hear a prop's cues and see its drops without a mixer or a pickup scene.
// Also the few shapes, strips and property animations every prop builds itself from.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/tween.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Line2D;
class Polygon2D;
class Sprite2D;
class Texture;
}  // namespace engine

class PropKit {
public:
    using Vector2 = engine::Vector2;
    using Color = engine::Color;

    static constexpr const char* HIT_SPARK = "assets/sprites/fx/hit_spark_2.png";
    static constexpr int HIT_SPARK_FRAMES = 2;

    // A one-shot cue `volume_db` louder at `pitch` times its rate.
    static void play(std::string_view cue, float volume_db = 0.0f, float pitch = 1.0f);
    // A one-shot cue at a random pitch within ± `cents_spread` cents.
    static void play_varied(std::string_view cue, float cents_spread, float volume_db = 0.0f);
    // A dropped pickup of `kind` under `parent` at `at` with a throw of `toss` px/s; it expires
    // like any drop.
    static void drop(engine::Node* parent, Vector2 at, std::string_view kind, Vector2 toss = {});
    // The two-frame hit spark played once at `at` under `parent`.
    static void spark(engine::Node* parent, Vector2 at, float fps);

    struct Cue {
        std::string cue;
        float volume_db = 0.0f;
        float pitch = 1.0f;         // play
        float cents_spread = 0.0f;  // play_varied
        bool operator==(const Cue&) const = default;
    };
    struct Drop {
        std::string kind;
        Vector2 at;
        Vector2 toss;
        bool operator==(const Drop&) const = default;
    };
    using CueListener = std::function<void(const Cue&)>;
    using DropListener = std::function<void(const Drop&)>;
    // Empty functions stop listening.
    static void listen(CueListener cues, DropListener drops);

    // A filled polygon child in one colour.
    static engine::Polygon2D* polygon(engine::Node* parent, std::string name, std::vector<Vector2> points,
                                      Color colour);
    // A filled axis-aligned rectangle child between two corners (px).
    static engine::Polygon2D* rect(engine::Node* parent, std::string name, Vector2 from, Vector2 to, Color colour);
    // A polyline child of one width and colour.
    static engine::Line2D* line(engine::Node* parent, std::string name, std::vector<Vector2> points, float width,
                                Color colour);
    // A trigger or hitbox area child with one rectangle shape centred at `centre`.
    static engine::Area2D* area(engine::Node* parent, std::string name, uint32_t layer, uint32_t mask, Vector2 size,
                                Vector2 centre);
    // An animated sprite child holding one animation cut from a strip file; not playing.
    static engine::AnimatedSprite2D* strip_sprite(engine::Node* parent, std::string name, std::string_view animation,
                                                  std::string_view path, int frames, float fps, bool loop);
    // A 16 x 16 atlas cell as a sprite child with its top-left corner at `top_left`; nothing
    // without an atlas.
    static engine::Sprite2D* tile(engine::Node* parent, const std::shared_ptr<engine::Texture>& atlas,
                                  std::string_view cell, Vector2 top_left);
    // Whether a file of the packaged data exists (a relative path).
    static bool has_data_file(std::string_view path);

    using FloatStep = engine::PropertyTweener<float>;
    using VectorStep = engine::PropertyTweener<Vector2>;
    using ColorStep = engine::PropertyTweener<Color>;
    static VectorStep& position(engine::Tween& t, engine::Node2D* n, Vector2 to, double seconds);
    static FloatStep& x(engine::Tween& t, engine::Node2D* n, float to, double seconds);
    static FloatStep& y(engine::Tween& t, engine::Node2D* n, float to, double seconds);
    static VectorStep& scale(engine::Tween& t, engine::Node2D* n, Vector2 to, double seconds);
    static FloatStep& rotation(engine::Tween& t, engine::Node2D* n, float to_radians, double seconds);
    static ColorStep& modulate(engine::Tween& t, engine::CanvasItem* n, Color to, double seconds);
    // The modulate's alpha alone, so a colour change and a fade can run side by side.
    static FloatStep& alpha(engine::Tween& t, engine::CanvasItem* n, float to, double seconds);
};
