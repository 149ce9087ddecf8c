#pragma once
// CasterChoir: binds casters into one volley clock. While any living member is within
// ACTIVE_RANGE of the hero, the clock runs; the first volley comes OPENING_DELAY into such
// time, later ones every VOLLEY_INTERVAL, and each volley calls begin_cast on every member in
// the order they joined. A member that dies or is freed drops out. A plain node of the mission
// (the runner makes one per choir span and adds its members).
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

class Caster;

class CasterChoir : public engine::Node {
public:
    static constexpr float OPENING_DELAY = 1.8f;    // s of clock before the first volley
    static constexpr float VOLLEY_INTERVAL = 3.1f;  // s between volleys
    static constexpr float ACTIVE_RANGE = 300.0f;   // px, straight-line from a member to the hero
    static constexpr const char* QA_CHOIR = "--qa-choir";

    CasterChoir();

    // Binds `caster` (join_choir) and appends it; a null caster, or one already in this choir,
    // is ignored.
    void add_member(Caster* caster);
    // Members held now (the dead are dropped at the next physics step).
    int size() const { return static_cast<int>(_members.size()); }
    // Each member's grid column (x / 16, cut to a whole number), ascending.
    std::vector<int> member_columns() const;
    float clock() const { return _clock; }  // s to the next volley

protected:
    void _physics_process(double delta) override;

private:
    void volley();

    std::vector<engine::Ref<Caster>> _members;
    float _clock = OPENING_DELAY;
};
