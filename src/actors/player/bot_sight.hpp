#pragma once
// BotSight: what the play bot sees of a mission's props, beside the enemies, shots and pools
// it senses by group: the cages and jails (for its sense of a cage ahead), the goals a player walks up
// to and strikes (captive cages, civilian jails and kennels, lion reliefs, beat stones, the
// ledger stone once unsealed, the gate boss's jambs), the lifts, and the props that stand like
// terrain (false walls, raised barriers, slabs and rubble at rest). Props are found once in the
// tree and then as they enter, and held weakly: a freed prop drops out of every answer.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "src/actors/player/hero_model.hpp"
#include "src/lib/class_memo.hpp"

namespace engine {
class Node;
class Node2D;
}  // namespace engine
class MovingPlatform;

class BotSight {
public:
    enum class Kind : unsigned char { NONE, CAGE, JAIL, RELIEF, STONE, LEDGER, JAMB, LIFT, FALSE_WALL, GATE, COLUMN };

    // A goal still to be done: what it is, its node and where it stands (its foot, px).
    struct Goal {
        Kind kind;
        engine::Node2D* node;
        engine::Vector2 foot;
        bool melee_only;  // only a strike frees it (a cage, a relief); arrows do the others
    };

    // Forgets everything and looks through the tree under `root`.
    void look(engine::Node* root);
    // A node entering the tree.
    void note(engine::Node* node);

    // The cages and jails standing, for the bot's sense of a cage ahead.
    std::vector<engine::Node2D*> cages() const;
    // The goals not yet done, in the order they were found.
    std::vector<Goal> goals() const;
    // The lifts as they move now, and their nodes in the same order.
    std::vector<HeroModel::Lift> lifts(std::vector<const MovingPlatform*>* nodes = nullptr) const;
    // Boxes (px) of the props that stand like terrain now.
    std::vector<engine::Rect2> props() const;

private:
    struct Seen {
        Kind kind;
        engine::Ref<engine::Node2D> node;
    };
    std::vector<Seen> _seen;
    ClassMemo<Kind> _kinds;
};
