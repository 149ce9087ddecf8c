/*
 * Scans small constant tables for a kind, the first match winning, and gives a fixed answer when
 * none matches: the default interval, the bow's key or -1.
 */
#include "src/weapons/loadout.hpp"

#include "engine/core/random.hpp"
#include "engine/text/translation_server.hpp"

float Loadout::interval_for(std::string_view kind) {
    for (const Interval& row : INTERVAL)
        if (row.kind == kind) return row.seconds;
    return DEFAULT_INTERVAL;
}

std::string_view Loadout::display_key(std::string_view kind) {
    for (const DisplayKey& row : DISPLAY_KEYS)
        if (row.kind == kind) return row.key;
    return DISPLAY_KEYS[0].key;
}

std::string Loadout::display_name(std::string_view kind) {
    return engine::TranslationServer::instance().translate(std::string(display_key(kind)));
}

// A draw of 6 gives 6 % 4 = 2, the third entry of DROPS.
std::string_view Loadout::draw_drop(engine::Random& random) { return drop_for(random.randi()); }

int Loadout::drop_index(std::string_view kind) {
    for (size_t i = 0; i < DROPS.size(); ++i)
        if (DROPS[i] == kind) return static_cast<int>(i);
    return -1;
}
