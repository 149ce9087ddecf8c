/*
 * Gives props their sounds, drops and sparks, and the child nodes and tween steps they are
 * assembled from. Sound and drop calls report to a listener first and then carry on to the real
 * effect, so listening replaces nothing. The two listeners are the only state kept here and are
 * shared by every prop. Builders return the new child, and tween helpers the new step, so that the
 * caller can go on setting it up.
 */
#include "src/levels/props/prop_kit.hpp"

#include "engine/io/files.hpp"
#include "engine/io/paths.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite_2d.hpp"
#include "engine/render/line_2d.hpp"
#include "engine/render/polygon_2d.hpp"
#include "engine/render/sprite_2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture.hpp"
#include "services/audio_director.hpp"
#include "src/actors/pickups/pickup.hpp"
#include "src/fx/kit/one_shot_fx.hpp"
#include "src/levels/level_builder.hpp"
#include "src/lib/sprite_strips.hpp"

namespace {
// Both start empty, and an empty std::function tests false, so each call checks before it reports;
// calling an empty one would throw.
PropKit::CueListener g_cues;
PropKit::DropListener g_drops;
}  // namespace

void PropKit::play(std::string_view cue, float volume_db, float pitch) {
    if (g_cues) g_cues({std::string(cue), volume_db, pitch, 0.0f});
    if (AudioDirector* audio = AudioDirector::instance()) audio->play(cue, volume_db, pitch);
}

void PropKit::play_varied(std::string_view cue, float cents_spread, float volume_db) {
    // The listener gets the spread with a pitch of 1, not the pitch picked at random, so the same
    // call reports the same cue each time.
    if (g_cues) g_cues({std::string(cue), volume_db, 1.0f, cents_spread});
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_varied(cue, cents_spread, volume_db);
}

void PropKit::drop(engine::Node* parent, Vector2 at, std::string_view kind, Vector2 toss) {
    // An empty kind means no drop: neither the listener nor the pickup code hears of it.
    if (kind.empty()) return;
    if (g_drops) g_drops({std::string(kind), at, toss});
    Pickup::drop(parent, at, kind, toss, Pickup::Lifetime::DROPPED);
}

void PropKit::spark(engine::Node* parent, Vector2 at, float fps) {
    OneShotFX::spawn(parent, HIT_SPARK, HIT_SPARK_FRAMES, fps, at);
}

// Replaces both listeners at once, so a caller that wants to keep one must pass it again.
void PropKit::listen(CueListener cues, DropListener drops) {
    g_cues = std::move(cues);
    g_drops = std::move(drops);
}

engine::Polygon2D* PropKit::polygon(engine::Node* parent, std::string name, std::vector<Vector2> points, Color colour) {
    auto* p = parent->make_child<engine::Polygon2D>(std::move(name));
    p->set_polygon(std::move(points));
    p->set_color(colour);
    return p;
}

engine::Polygon2D* PropKit::rect(engine::Node* parent, std::string name, Vector2 from, Vector2 to, Color colour) {
    // The corners run round the outline, so no edges cross: from (-2, -8) to (2, 0) gives (-2,
    // -8), (2, -8), (2, 0), (-2, 0).
    return polygon(parent, std::move(name), {{from.x, from.y}, {to.x, from.y}, {to.x, to.y}, {from.x, to.y}}, colour);
}

engine::Line2D* PropKit::line(engine::Node* parent, std::string name, std::vector<Vector2> points, float width,
                              Color colour) {
    auto* l = parent->make_child<engine::Line2D>(std::move(name));
    l->set_points(std::move(points));
    l->set_width(width);
    l->set_default_color(colour);
    return l;
}

engine::Area2D* PropKit::area(engine::Node* parent, std::string name, uint32_t layer, uint32_t mask, Vector2 size,
                              Vector2 centre) {
    auto* a = parent->make_child<engine::Area2D>(std::move(name));
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
    // The centre offsets the shape inside the area; the area's own position is left alone, so the
    // offset is relative to the parent's origin until the caller moves the area.
    a->add_shape(engine::Shape2D::rectangle(size), centre);
    return a;
}

engine::AnimatedSprite2D* PropKit::strip_sprite(engine::Node* parent, std::string name, std::string_view animation,
                                                std::string_view path, int frames, float fps, bool loop) {
    auto* s = parent->make_child<engine::AnimatedSprite2D>();
    s->set_name(std::move(name));
    // Each sprite gets a frame set of its own, so changing one prop's frames leaves the others
    // alone.
    auto set = std::make_shared<engine::SpriteFrames>();
    SpriteStrips::add_strip(*set, animation, path, frames, fps, loop);
    s->set_sprite_frames(std::move(set));
    s->set_animation(std::string(animation));
    return s;
}

engine::Sprite2D* PropKit::tile(engine::Node* parent, const std::shared_ptr<engine::Texture>& atlas,
                                std::string_view cell, Vector2 top_left) {
    // Callers must allow for a null result, as a prop may have no atlas.
    if (!atlas) return nullptr;
    auto* s = parent->make_child<engine::Sprite2D>(std::string(cell));
    // The cell is cut out of the atlas into a new texture on each call, so this belongs in
    // building a prop, not in a per-frame step.
    s->set_texture(engine::Texture::create(LevelBuilder::tile_texture(*atlas, cell)));
    // The sprite is placed by its centre, hence the half cell: a top-left corner of (-24, 0) gives
    // the position (-16, 8).
    s->set_position(top_left + Vector2{LevelBuilder::TILE * 0.5f, LevelBuilder::TILE * 0.5f});
    return s;
}

bool PropKit::has_data_file(std::string_view path) { return engine::Files::is_file(engine::Paths::data_path(path)); }

PropKit::VectorStep& PropKit::position(engine::Tween& t, engine::Node2D* n, Vector2 to, double seconds) {
    return t.tween_property<Vector2>(
        n, [n] { return n->position(); }, [n](Vector2 v) { n->set_position(v); }, to, seconds);
}

// Animates one axis. The setter reads the other coordinate anew at each step, so an x and a y
// tween can run on the same node without undoing each other.
PropKit::FloatStep& PropKit::x(engine::Tween& t, engine::Node2D* n, float to, double seconds) {
    return t.tween_property<float>(
        n, [n] { return n->position().x; },
        [n](float v) {
            n->set_position({v, n->position().y});
        },
        to, seconds);
}

// The counterpart of x(): it writes y and keeps whatever x the node has at that moment.
PropKit::FloatStep& PropKit::y(engine::Tween& t, engine::Node2D* n, float to, double seconds) {
    return t.tween_property<float>(
        n, [n] { return n->position().y; },
        [n](float v) {
            n->set_position({n->position().x, v});
        },
        to, seconds);
}

PropKit::VectorStep& PropKit::scale(engine::Tween& t, engine::Node2D* n, Vector2 to, double seconds) {
    return t.tween_property<Vector2>(
        n, [n] { return n->scale(); }, [n](Vector2 v) { n->set_scale(v); }, to, seconds);
}

PropKit::FloatStep& PropKit::rotation(engine::Tween& t, engine::Node2D* n, float to_radians, double seconds) {
    return t.tween_property<float>(
        n, [n] { return n->rotation(); }, [n](float v) { n->set_rotation(v); }, to_radians, seconds);
}

PropKit::ColorStep& PropKit::modulate(engine::Tween& t, engine::CanvasItem* n, Color to, double seconds) {
    return t.tween_property<Color>(
        n, [n] { return n->modulate(); }, [n](Color c) { n->set_modulate(c); }, to, seconds);
}

// The setter takes the node's current colour and swaps only its alpha, so red, green and blue set
// elsewhere during the fade survive.
PropKit::FloatStep& PropKit::alpha(engine::Tween& t, engine::CanvasItem* n, float to, double seconds) {
    return t.tween_property<float>(
        n, [n] { return n->modulate().a; }, [n](float a) { n->set_modulate(n->modulate().with_alpha(a)); }, to,
        seconds);
}
