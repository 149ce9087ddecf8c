/*
 * Registers the actors' scenes through their own register_scene, so one call covers them.
 */
#include "src/actors/enemies/clergy_casters.hpp"

#include "src/actors/enemies/caster.hpp"
#include "src/actors/enemies/hollowed.hpp"
#include "src/actors/enemies/sealbearer.hpp"

void ClergyCasters::register_scenes() {
    Caster::register_scene();
    Hollowed::register_scene();
    Sealbearer::register_scene();
}
