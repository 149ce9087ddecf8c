/*
 * Finds a rig's row by scanning SPECS for an exact match.
 */
#include "src/actors/rig_spec.hpp"

const RigSpec::Row& RigSpec::of(std::string_view rig) {
    for (const Spec& spec : SPECS)
        if (spec.rig == rig) return *spec.row;
    return HERO;
}
