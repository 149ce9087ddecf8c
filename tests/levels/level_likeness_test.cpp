// Every packaged level is its own place: no two (the levels levels/manifest.json names, mission1
// among them) share an opening, a shrine room or an arena, and each hides at least one secret the
// play bot does not find by walking its road.
//
// What "share" means here. A part of a level is a window of its cells: the opening is its first
// OPENING_COLS columns, the shrine room its shrine span, an arena its arena span; each window
// runs from ABOVE rows over the ground row to BELOW rows under it. A cell counts when it holds
// something: above the ground row anything but air; in and under it anything but air and plain
// ground, save the floor of a pit or a basin (ground with air over it, under the ground row), so
// two levels are alike in what they put below the ground line and not in the line itself or in
// the emptiness of a pit. Two parts share when, with the shorter slid along the
// longer (and up to SLIDE columns past either end), at least SHARE_LIMIT of the cells of the
// fuller one hold the same thing in both. The repeats the act once had (one opening, one shrine
// room and one walled court drawn again and again) scored 50 to 100 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/build_paths.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/paths.hpp"
#include "services/events.hpp"
#include "src/actors/rig_spec.hpp"
#include "src/levels/level_builder.hpp"
#include "src/levels/level_loader.hpp"
#include "src/levels/mission_runner.hpp"
#include "support/mission_play.hpp"
#include "support/packaged_levels.hpp"

namespace {

constexpr int OPENING_COLS = 32;
constexpr int ABOVE = 10;
constexpr int BELOW = 8;
constexpr int SLIDE = 6;
constexpr double SHARE_LIMIT = 0.5;

// What is known to fail while levels are being drawn anew, in one place: pairs of levels that
// share a part, and levels whose every secret lies on the road (or that have none). The test
// fails once an entry no longer fails, so it is struck then.
// clang-format off
const std::set<std::pair<std::string, std::string>> PENDING_PAIRS = {};
const std::set<std::string> PENDING_SECRETS = {};
// clang-format on

std::string source_path(const std::string& rel) { return engine::Paths::join(engine::build_paths::source_dir(), rel); }

std::shared_ptr<const LevelData> packaged(const std::string& id) {
    return LevelLoader::read_file(source_path("levels/" + id + ".json"));
}

// What a cell holds, 0 for nothing.
char held(const LevelData& level, int c, int r) {
    auto at = [&](int row) { return level.rows[static_cast<size_t>(row)][static_cast<size_t>(c)]; };
    const char ch = at(r);
    if (ch == ' ') return 0;
    if (r < level.ground_row || ch != '#') return ch;
    const bool floor = r > level.ground_row && !LevelBuilder::is_solid(at(r - 1));
    return floor ? ch : 0;
}

// A window of a level's cells, column by column, each cell what it holds (0 for nothing).
using Window = std::vector<std::vector<char>>;

Window window_of(const LevelData& level, int first, int last) {
    Window out;
    for (int c = first; c <= last; ++c) {
        std::vector<char> column;
        for (int r = level.ground_row - ABOVE; r <= level.ground_row + BELOW; ++r) {
            column.push_back(r >= 0 && r < level.height && c >= 0 && c < level.width ? held(level, c, r) : 0);
        }
        out.push_back(std::move(column));
    }
    return out;
}

int cells_held(const Window& w) {
    int n = 0;
    for (const auto& column : w)
        n += static_cast<int>(std::count_if(column.begin(), column.end(), [](char c) { return c != 0; }));
    return n;
}

// The share of the fuller window's cells that hold the same thing in both, at the best offset.
double likeness(const Window& a, const Window& b) {
    const Window& shorter = a.size() <= b.size() ? a : b;
    const Window& longer = a.size() <= b.size() ? b : a;
    const int held = std::max(cells_held(a), cells_held(b));
    if (held == 0) return 0.0;
    int best = 0;
    const int room = static_cast<int>(longer.size() - shorter.size());
    for (int d = -SLIDE; d <= room + SLIDE; ++d) {
        int same = 0;
        for (int i = 0; i < static_cast<int>(shorter.size()); ++i) {
            const int j = i + d;
            if (j < 0 || j >= static_cast<int>(longer.size())) continue;
            for (size_t r = 0; r < shorter[static_cast<size_t>(i)].size(); ++r) {
                const char x = shorter[static_cast<size_t>(i)][r];
                same += x != 0 && x == longer[static_cast<size_t>(j)][r];
            }
        }
        best = std::max(best, same);
    }
    return static_cast<double>(best) / held;
}

// The parts a player remembers a level by.
struct Parts {
    std::string id;
    Window opening;
    std::vector<Window> shrine;  // none, or the one room
    std::vector<Window> arenas;
};

Parts parts_of(const std::string& id, const LevelData& level) {
    Parts p{id, window_of(level, 0, OPENING_COLS - 1), {}, {}};
    if (level.shrine_col.y > level.shrine_col.x)
        p.shrine.push_back(window_of(level, level.shrine_col.x, level.shrine_col.y));
    for (engine::Vector2i span : level.arena_cols) p.arenas.push_back(window_of(level, span.x, span.y));
    return p;
}

double likeness_of(const std::vector<Window>& a, const std::vector<Window>& b) {
    double most = 0.0;
    for (const Window& x : a)
        for (const Window& y : b) most = std::max(most, likeness(x, y));
    return most;
}

}  // namespace

// The measure itself: a part is wholly like itself and like a copy moved a few columns along,
// and nothing like a part that holds other things.
TEST(LevelLikeness, MeasuresSharedCellsAtTheBestOffset) {
    LevelData level;
    level.width = 40;
    level.height = 6;
    level.ground_row = 4;
    level.rows = {"                                        ",  // the same part twice, 20 columns apart,
                  "   ===                 ===              ",  // with a pit under the first only
                  "   a  P  J             a  P  J          ", "  mmm    l    ~~      mmm    l    ~~    ",
                  "#####  #################################", "########################################"};
    const Window first = window_of(level, 0, 15), moved = window_of(level, 20, 35), other = window_of(level, 14, 19);
    EXPECT_DOUBLE_EQ(likeness(first, first), 1.0);
    EXPECT_DOUBLE_EQ(likeness(first, moved), 12.0 / 14) << "the pit under the first is not under the second";
    EXPECT_LT(likeness(first, other), SHARE_LIMIT);
    EXPECT_DOUBLE_EQ(likeness(window_of(level, 0, 1), window_of(level, 10, 11)), 0.0) << "nothing held, nothing shared";
}

// No two packaged levels share an opening, a shrine room or an arena.
TEST(LevelLikeness, NoTwoLevelsShareAnOpeningAShrineRoomOrAnArena) {
    std::vector<Parts> all;
    for (const std::string& id : test_support::packaged_level_ids()) {
        std::shared_ptr<const LevelData> level = packaged(id);
        ASSERT_TRUE(level) << id;
        all.push_back(parts_of(id, *level));
    }
    ASSERT_GE(all.size(), 5u) << "the act's levels are packaged";
    std::set<std::pair<std::string, std::string>> still_pending;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Parts& a = all[i];
            const Parts& b = all[j];
            const std::pair<std::string, std::string> pair = std::minmax(a.id, b.id);
            struct Part {
                const char* name;
                double like;
            };
            const Part each[] = {{"an opening", likeness(a.opening, b.opening)},
                                 {"a shrine room", likeness_of(a.shrine, b.shrine)},
                                 {"an arena", likeness_of(a.arenas, b.arenas)}};
            for (const Part& part : each) {
                if (part.like < SHARE_LIMIT) continue;
                if (PENDING_PAIRS.count(pair)) {
                    still_pending.insert(pair);
                    continue;
                }
                ADD_FAILURE() << a.id << " and " << b.id << " share " << part.name << ": "
                              << std::lround(100 * part.like) << " % of its cells alike";
            }
        }
    for (const auto& pair : PENDING_PAIRS)
        EXPECT_TRUE(still_pending.count(pair))
            << pair.first << " and " << pair.second << " no longer share a part: strike the pair from PENDING_PAIRS";
}

class LevelSecrets : public ::testing::TestWithParam<std::string> {};

// Each level hides at least one secret off its road: the play bot, set down a little before
// each false wall and let walk on past it, neither breaks it nor goes through its cells for at
// least one of them. A wall across the road is broken by the hero's own bow as it walks.
TEST_P(LevelSecrets, TheBotWalkingItsRoadDoesNotFindEverySecret) {
    const std::string id = GetParam();
    std::shared_ptr<const LevelData> level = packaged(id);
    ASSERT_TRUE(level);
    constexpr int TILE = LevelData::TILE;
    constexpr int BEFORE = 16;      // columns before a wall the bot is set down
    constexpr int PAST = 12;        // columns past a wall that end the walk
    constexpr int STEPS = 60 * 60;  // at most a minute of play for each
    struct Wall {
        int col, row;
    };
    std::vector<Wall> walls;
    int start_col = 0;
    for (int r = 0; r < level->height; ++r)
        for (int c = 0; c < level->width; ++c) {
            const char ch = level->rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (ch == 'F') walls.push_back({c, r});
            if (ch == 'P') start_col = c;
        }
    std::vector<std::string> found;
    for (const Wall& wall : walls) {
        SCOPED_TRACE("the false wall at " + std::to_string(wall.col) + ":" + std::to_string(wall.row));
        std::vector<std::string> args = {"--autoplay", "--qa-hero=gordafarid"};
        // A wall behind the start is passed by starting; one ahead is walked up to.
        if (wall.col - BEFORE > start_col) args.push_back("--start-col=" + std::to_string(wall.col - BEFORE));
        test_support::MissionPlay m(id, args);
        ASSERT_NE(m.runner(), nullptr);
        const engine::Rect2 cells{{static_cast<float>(wall.col * TILE), static_cast<float>(wall.row * TILE)},
                                  {static_cast<float>(TILE), static_cast<float>(3 * TILE)}};
        const engine::Vector2 body = RigSpec::body("hero");
        bool broken = false, entered = false;
        // A wall stands from the top of its marker's cell.
        Events::instance()->secret_found.connect(nullptr, [&](engine::Vector2 at) {
            broken |= (at - engine::Vector2{cells.center().x, cells.position.y}).length() < TILE;
        });
        const float past = static_cast<float>((wall.col + PAST) * TILE);
        const bool walked_by = m.steps_until(STEPS, [&] {
            const engine::Node2D* hero = m.runner() ? m.runner()->hero() : nullptr;
            if (!hero) return false;
            const engine::Vector2 at = hero->global_position();
            const engine::Rect2 self{{at.x - body.x / 2, at.y - body.y / 2}, body};
            entered |= self.intersects(cells);
            return at.x > past;
        });
        EXPECT_TRUE(walked_by) << "the bot never got past the wall";
        if (broken || entered) found.push_back(std::to_string(wall.col) + ":" + std::to_string(wall.row));
    }
    const bool one_off_the_road = found.size() < walls.size();
    if (PENDING_SECRETS.count(id)) {
        EXPECT_FALSE(one_off_the_road) << "a secret lies off the road now: strike " << id << " from PENDING_SECRETS";
        return;
    }
    EXPECT_FALSE(walls.empty()) << "a level without a secret";
    if (!walls.empty()) {
        EXPECT_TRUE(one_off_the_road) << "every secret lies on the road, the last at " << found.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Packaged, LevelSecrets, ::testing::ValuesIn(test_support::packaged_level_ids()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
