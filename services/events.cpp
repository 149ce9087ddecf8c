/*
 * Fills the event bus's name registry and runs its one-time start-up step. The constructor enters
 * each signal member under its own name, and has_event, event_names, find and connect_by_name in
 * the header answer from that registry alone. Emitting or connecting through a member directly
 * does not consult it. Start-up touches no signal: it hands catalogue paths and locale codes to
 * the caller's hooks.
 */
#include "services/events.hpp"

#include <filesystem>

// An event added to the class needs a line here too: without it the member still works directly,
// but connect_by_name returns false with no warning. EVENT_COUNT is a separate constant that
// matches these 82 lines and has to change with them.
Events::Events() {
// The name is the member's own identifier turned into text, so renaming a member also changes the
// string that by-name listeners must use.
#define DECLARE(event) _registry.declare(#event, &event)
    DECLARE(enemy_killed_by);
    DECLARE(enemy_killed);
    DECLARE(enemy_slain);
    DECLARE(seal_blocked);
    DECLARE(seal_broken);
    DECLARE(beam_telegraphed);
    DECLARE(beam_fired);
    DECLARE(hollowed_freed);
    DECLARE(hollowed_joined);
    DECLARE(ambush_incoming);

    DECLARE(player_hit);
    DECLARE(player_died);
    DECLARE(promoted);
    DECLARE(column_changed);

    DECLARE(weapon_changed);
    DECLARE(shield_changed);
    DECLARE(shield_absorbed);
    DECLARE(grenades_changed);
    DECLARE(pot_thrown);
    DECLARE(pickup_collected);
    DECLARE(aim_changed);
    DECLARE(melee_swung);
    DECLARE(melee_arc);
    DECLARE(explosion_spawned);
    DECLARE(naphtha_ignited);

    DECLARE(chariot_mounted);
    DECLARE(chariot_wrecked);
    DECLARE(chariot_trample_kill);

    DECLARE(amphora_broken);
    DECLARE(banner_torn);
    DECLARE(secret_found);
    DECLARE(column_telegraphed);
    DECLARE(column_fell);
    DECLARE(water_entered);
    DECLARE(water_exited);
    DECLARE(checkpoint_reached);
    DECLARE(flag_raised);
    DECLARE(score_awarded);
    DECLARE(ambient_state);
    DECLARE(beat_restored);
    DECLARE(ledger_unlocked);

    DECLARE(arena_started);
    DECLARE(arena_progress);
    DECLARE(arena_cleared);
    DECLARE(muster_started);
    DECLARE(muster_cue_finished);
    DECLARE(muster_ended);

    DECLARE(score_changed);
    DECLARE(combo_changed);
    DECLARE(style_bonus);

    DECLARE(captive_freed);
    DECLARE(captive_type);
    DECLARE(civilian_freed);
    DECLARE(civilian_performed);
    DECLARE(all_civilians_freed);
    DECLARE(shepherd_freed);
    DECLARE(shepherd_summoned);
    DECLARE(shepherd_kill);
    DECLARE(shepherd_departed);
    DECLARE(zhiyan_freed);
    DECLARE(zhiyan_summoned);
    DECLARE(zhiyan_kill);
    DECLARE(zhiyan_departed);
    DECLARE(zhiyan_roared);

    DECLARE(warden_spawned);
    DECLARE(boss_spawned);
    DECLARE(warden_phase);
    DECLARE(warden_damaged);
    DECLARE(warden_died);
    DECLARE(nista_dar_jamb_fallen);
    DECLARE(slowmo_started);
    DECLARE(slowmo_ended);

    DECLARE(mission_stats);
    DECLARE(mission_won);

    DECLARE(node_cleared);
    DECLARE(darics_awarded);
    DECLARE(upgrade_bought);
    DECLARE(perk_unlocked);
    DECLARE(khalat_dropped);
    DECLARE(freed_recorded);

    DECLARE(save_written);
    DECLARE(save_failed);
#undef DECLARE
}

void Events::start(const Startup& startup) {
    // Calling an empty std::function throws, hence the test before the loop.
    if (startup.add_catalogue) {
        for (const char* relative : GAMEPLAY_CATALOGUES) {
            std::string path = (std::filesystem::path(startup.data_dir) / relative).string();
            // A missing or unreadable catalogue is skipped quietly: its keys show as themselves.
            std::error_code ec;
            // The error_code overload returns false where the other would throw. The hook's result
            // is ignored, so one failed catalogue does not keep the next from loading.
            if (std::filesystem::is_regular_file(path, ec)) startup.add_catalogue(path);
        }
    }
    // The first screen sets the locale again through the UI kit; this early switch is a
    // developer's convenience and stays out of release builds.
    if (!startup.debug_build || !startup.set_locale) return;
    // "--locale=fa" passes on "fa", the text after the 9-character prefix; a bare "--locale="
    // passes an empty string.
    for (const std::string& arg : startup.user_args)
        if (arg.starts_with(LOCALE_ARG)) startup.set_locale(arg.substr(LOCALE_ARG.size()));
}
