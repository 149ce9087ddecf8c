/*
 * Makes a group of casters cast together from one shared countdown. Each physics step first prunes
 * the list, then looks for a hero near any remaining member, and only past those checks takes time
 * off the clock. The clock therefore holds its value while the hero is away instead of starting
 * over. When it runs out, volley() rearms it and asks each member in turn to cast.
 */
#include "src/actors/enemies/caster_choir.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/clergy_kit.hpp"
#include "src/lib/debug_args.hpp"

namespace {
constexpr float CELL = 16.0f;  // px, one grid column
}

CasterChoir::CasterChoir() : engine::Node("CasterChoir") {}

void CasterChoir::add_member(Caster* caster) {
    if (!caster) return;
    for (const auto& m : _members)
        if (m.get() == caster) return;
    caster->join_choir();
    _members.emplace_back(caster);
}

std::vector<int> CasterChoir::member_columns() const {
    std::vector<int> columns;
    for (const auto& m : _members)
        if (Caster* c = m.get()) columns.push_back(static_cast<int>(c->global_position().x / CELL));
    // Members are held in joining order, so the columns need sorting.
    std::sort(columns.begin(), columns.end());
    return columns;
}

void CasterChoir::_physics_process(double delta) {
    // This must come first: the range test below dereferences each member without a null check.
    std::erase_if(_members, [](const engine::Ref<Caster>& m) { return !m.get() || m->is_dying(); });
    if (_members.empty()) return;
    engine::Node2D* hero = ClergyKit::find_hero(*this);
    if (!hero) return;
    const bool near = std::any_of(_members.begin(), _members.end(), [hero](const engine::Ref<Caster>& m) {
        return m->global_position().distance_to(hero->global_position()) <= ACTIVE_RANGE;
    });
    if (!near) return;
    if (!ClergyKit::count_down(_clock, static_cast<float>(delta))) return;
    volley();
}

void CasterChoir::volley() {
    // Rearmed from the full interval whether or not any member casts, so a refusal waits for the
    // next volley.
    _clock = VOLLEY_INTERVAL;
    int opened = 0;
    for (const auto& m : _members)
        if (Caster* c = m.get())
            if (c->begin_cast()) ++opened;
    if (DebugArgs::has_flag(QA_CHOIR))
        engine::Log::info(engine::strfmt("[choir] volley at t=%.1f — opened %d of %d",
                                         static_cast<double>(engine::Clock::get().ticks_msec()) / 1000.0, opened,
                                         size()));
}
