#pragma once
// GameState: the state of the current run, in memory only: who of the column leads, how many
// deaths this attempt has cost, and the banked checkpoint. Also the table of the column (the
// eight heroes who take the front one after another) and the two playable heroes.
// A global service for the whole process (GameState::instance()); nothing here is saved.
#include <array>
#include <string>
#include <string_view>

#include "services/service_slot.hpp"

class GameState {
public:
    struct Member {
        std::string_view id;       // upper case; also the stem of its translation keys
        std::string_view rig;      // "gordafarid" or "arda": geometry, sprites and kit
        std::string_view passive;  // none, pots, swift, guard or sagaris
    };

    static constexpr int COLUMN_SIZE = 8;
    // The column in order of succession.
    static constexpr std::array<Member, COLUMN_SIZE> COLUMN = {{
        {"GORDAFARID", "gordafarid", "none"},
        {"BAGABIGNA", "arda", "pots"},
        {"WIDARNA", "gordafarid", "swift"},
        {"ARTAVARDIYA", "arda", "guard"},
        {"IRDABAMA", "gordafarid", "sagaris"},
        {"ARDA", "arda", "none"},
        {"SPITAMA", "gordafarid", "swift"},
        {"MARDONIA", "arda", "guard"},
    }};
    // The two playable heroes, in the order the title and muster screens offer them.
    static constexpr std::array<std::string_view, 2> HEROES = {"gordafarid", "arda"};
    static constexpr int NO_CHECKPOINT = -1;

    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The installed run state; null before start-up and in tests that installed none.
    static GameState* instance() { return ServiceSlot<GameState>::get(); }

    // Index into COLUMN of the front member, as set (read modulo 8 everywhere).
    int hero_index() const { return _hero_index; }
    // Chooses the front member: the title's Start and the muster screen's Embark (after
    // start_new_run), a pick on the muster screen, the "--qa-hero=" switch. The member chosen
    // here is also the one a new attempt (reset_run) starts with.
    void set_hero_index(int index);
    // Deaths of the front hero since the current attempt began.
    int deaths() const { return _deaths; }
    // A death no chariot or shield charge absorbed; the player counts it before player_died.
    void add_death() { ++_deaths; }
    // Grid column of the banked chapar station; NO_CHECKPOINT for none.
    int checkpoint_col() const { return _checkpoint_col; }
    void set_checkpoint_col(int column) { _checkpoint_col = column; }

    // A copy of the record at hero_index modulo 8 (a negative index counts from the end).
    Member current_member() const { return COLUMN[front_slot(_hero_index)]; }
    // The rig of the front member.
    std::string current_hero() const { return std::string(current_member().rig); }
    // The next member takes the front, wrapping from the eighth to the first; returns it.
    Member promote_next_in_column();
    // A new attempt after a spent column or a restart: the member the run started with takes
    // the front again and the deaths are cleared; the banked checkpoint stays.
    void reset_run();
    // A new run: front member 0, no deaths, no checkpoint.
    void start_new_run();

    // "GAMEPLAY_COLUMN_%s_NAME" and "GAMEPLAY_COLUMN_%s_PASSIVE" with the member's id.
    static std::string name_key(const Member& member);
    static std::string passive_key(const Member& member);
    // The index of the first member whose id equals the hero id ignoring case; 0 when none.
    static int column_index_for_hero(std::string_view hero_id);
    // The slot of COLUMN an index reads: its positive remainder by 8.
    static int front_slot(int index) { return ((index % COLUMN_SIZE) + COLUMN_SIZE) % COLUMN_SIZE; }

private:
    int _hero_index = 0;
    int _run_front = 0;  // the member this run started with: where a new attempt begins
    int _deaths = 0;
    int _checkpoint_col = NO_CHECKPOINT;
};
