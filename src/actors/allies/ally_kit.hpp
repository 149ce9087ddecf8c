#pragma once
// AllyKit: what the shepherd's dog and the lion share. Both are plain positioned nodes that
// burst in from behind the hero, run on set positions (terrain neither carries nor stops
// them) and bite with a maw that watches the hitbox layer. Here: aiming a charge from the
// hero, their look (a sprite strip, else painted parts whose four legs swing), the maw with
// its bitten list, and the hearing of kills of their own kind.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/canvas_item.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "services/events.hpp"
#include "src/lib/deferred_add.hpp"

namespace engine {
class AnimatedSprite2D;
class Area2D;
class Node;
class Polygon2D;
}  // namespace engine

class AllyKit {
public:
    using Vector2 = engine::Vector2;

    // The run of an ally, set straight on its position each step (in world px).
    struct Run {
        int direction = 1;    // +1 east, -1 west
        Vector2 entry;        // where the charge starts
        float turn_x = 0.0f;  // where it turns back
        engine::Ref<engine::Node2D> hero;
        float elapsed = 0.0f;  // s, drives the painted legs

        // A charge from the hero: running the way it faces, from `back` px behind it at its
        // height, to `overrun` px ahead of its x.
        void aim(engine::Node2D* from, float back, float overrun);
        // Runs at the entry's height; true once the turning x is reached, the run reversed.
        bool charge(engine::Node2D& self, float speed, float delta);
        // Runs toward the hero's x (turning only beyond 1 px), the height closing by
        // `catch_up` x delta of the gap: the hero's x distance before the move, none without
        // a hero.
        std::optional<float> head_back(engine::Node2D& self, float speed, float catch_up, float delta);
        // Runs on the way it last had; `left` counts down and the last `fade` s fade out.
        // True once `left` has run out.
        bool run_off(engine::Node2D& self, float speed, float fade, float& left, float delta);
        // Back at the entry point at full opacity (a recharge).
        void restart(engine::Node2D& self) const;
    };

    // The one way an ally is called: nothing without a parent in the mission or a hero; the
    // member of `Ally::GROUP` that is here, or the one still `coming` (added, not yet in the
    // mission), takes the call; else, when `may_make`, a new one joins `parent` at the end of
    // the frame. `coming` keeps two calls in one frame from making two.
    template <typename Ally>
    static Ally* call(engine::Node* parent, engine::Node2D* hero, std::string_view source, engine::Ref<Ally>& coming,
                      bool may_make) {
        if (!parent || !hero || !parent->is_inside_tree()) return nullptr;
        if (Ally* here = staying<Ally>(parent)) {
            here->recharge(hero, source);
            return here;
        }
        if (Ally* on_the_way = coming.get(); on_the_way && !on_the_way->is_inside_tree()) {
            // It announces itself when it arrives; until then it only takes the latest call.
            on_the_way->take_call(hero, source);
            return on_the_way;
        }
        if (!may_make) return nullptr;
        auto made = std::make_unique<Ally>();
        made->take_call(hero, source);
        coming = add_child_at_frame_end(parent, std::move(made));
        return coming.get();
    }

    // The member of `Ally::GROUP` that stays in the mission: one that ran off this frame (freed
    // at its end) is passed over, so a call in that frame brings a new one instead of being lost.
    template <typename Ally>
    static Ally* staying(const engine::Node* parent) {
        for (engine::Node* n : parent->tree()->nodes_in_group(Ally::GROUP))
            if (auto* ally = dynamic_cast<Ally*>(n); ally && !ally->is_queued_for_deletion()) return ally;
        return nullptr;
    }
    // Whether a member of `Ally::GROUP` ran off this frame (it is freed at the frame's end).
    template <typename Ally>
    static bool leaving(const engine::Node* parent) {
        for (engine::Node* n : parent->tree()->nodes_in_group(Ally::GROUP))
            if (dynamic_cast<Ally*>(n) && n->is_queued_for_deletion()) return true;
        return false;
    }

    // -1 when `hero` is the player facing west, else +1.
    static int facing_of(const engine::Node2D* hero);
    // The first member of "player" in `node`'s tree, or null.
    static engine::Node2D* first_hero(const engine::Node* node);

    // One painted part: a polygon in one colour, drawn in table order.
    struct Part {
        const char* name;
        engine::Color colour;
        std::vector<Vector2> points;
    };
    static std::vector<Vector2> box(float x0, float y0, float x1, float y1);
    static engine::Polygon2D* part(engine::Node* into, const Part& part);
    // Adds the parts to `into` and returns the polygons named "Leg" in order of x.
    static std::vector<engine::Polygon2D*> paint(engine::Node* into, const std::vector<Part>& parts);

    // The maw: a trigger area on no layer watching the hitbox layer, one rectangle of `size`
    // whose bottom edge lies on the owner's origin.
    static engine::Area2D* make_maw(engine::Node* owner, Vector2 size);

    // The enemies (members of "enemies") whose hitboxes overlap the maw and that may be bitten
    // now; each is put on `bitten` for `cooldown` s. An enemy counts once however many of its
    // areas overlap.
    class Bites {
    public:
        void tick(float delta);
        void clear() { _left.clear(); }
        bool contains(const engine::Node* target) const;
        std::vector<engine::Ref<engine::Node>> take(const engine::Area2D& maw, float cooldown);

    private:
        std::map<engine::ObjectId, float> _left;  // enemy -> s before it may be bitten again
    };

    // The look: `Visual` under the owner, scaled by the art scale, holding a sprite (animations
    // cut from the strips that exist) or, without the first strip's image, the painted parts.
    struct Strip {
        const char* animation;
        const char* path;
        int frames;
        float fps;
    };
    class Look {
    public:
        // `baseline` is the rig's sprite offset: the strip stands on the owner's origin.
        void build(engine::Node2D* owner, const std::vector<Strip>& strips, Vector2 frame, float baseline,
                   const std::vector<Part>& painted);
        // Mirrors the visual by the running direction (+1 for 0 or more).
        void face(int direction);
        // Painted: legs 0 and 2 swing by sin(elapsed x rate) x swing px, 1 and 3 the other way,
        // and the body rises by |sin| x lift px. Nothing with a sprite.
        void trot(float elapsed, float rate, float swing, float lift);
        // Plays `animation` when the sprite has it (else the first strip's), only on a change.
        void show(const std::string& animation);

        engine::Node2D* visual() const { return _visual; }
        engine::AnimatedSprite2D* sprite() const { return _sprite; }
        const std::vector<engine::Polygon2D*>& legs() const { return _legs; }

    private:
        engine::Node2D* _visual = nullptr;
        engine::AnimatedSprite2D* _sprite = nullptr;
        std::string _first;
        std::vector<engine::Polygon2D*> _legs;
    };

    // While `owner` lives: every enemy_killed_by of `kind` announces `relay`(where).
    static void relay_kills(engine::Node* owner, std::string_view kind, Events::Event<Vector2> Events::*relay);
    static void stop_relaying(engine::Node* owner);
};
