#include "services/game_state.hpp"

#include <cctype>

#include "engine/core/log.hpp"

void GameState::set_hero_index(int index) {
    _hero_index = index;
    _run_front = index;
}

GameState::Member GameState::promote_next_in_column() {
    // Kept within 0..7, so a long run never carries a growing index.
    _hero_index = front_slot(_hero_index + 1);
    return current_member();
}

void GameState::reset_run() {
    // A retry after a spent column begins with the hero the player chose (Arda stays Arda),
    // not with whoever stands first in the column.
    _hero_index = _run_front;
    _deaths = 0;
}

void GameState::start_new_run() {
    _run_front = 0;
    reset_run();
    _checkpoint_col = NO_CHECKPOINT;
}

std::string GameState::name_key(const Member& member) {
    return engine::strfmt("GAMEPLAY_COLUMN_%s_NAME", std::string(member.id));
}

std::string GameState::passive_key(const Member& member) {
    return engine::strfmt("GAMEPLAY_COLUMN_%s_PASSIVE", std::string(member.id));
}

int GameState::column_index_for_hero(std::string_view hero_id) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (int i = 0; i < COLUMN_SIZE; ++i)
        if (same(COLUMN[i].id, hero_id)) return i;
    return 0;
}
