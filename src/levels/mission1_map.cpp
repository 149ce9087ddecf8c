#include "src/levels/mission1_map.hpp"

#include <cassert>

namespace {

// The grid under construction: writes replace what an earlier write put in the same cell.
class Grid {
public:
    Grid() : _rows(Mission1Map::HEIGHT, std::string(Mission1Map::WIDTH, ' ')) {}
    void write(int row, int col, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) at(row, col + static_cast<int>(i)) = text[i];
    }
    void fill(int row, int from, int to, char c) {
        for (int x = from; x <= to; ++x) at(row, x) = c;
    }
    void fill_rect(int row_from, int row_to, int from, int to, char c) {
        for (int r = row_from; r <= row_to; ++r) fill(r, from, to, c);
    }
    std::vector<std::string> take() { return std::move(_rows); }

private:
    char& at(int row, int col) {
        assert(row >= 0 && row < Mission1Map::HEIGHT && col >= 0 && col < Mission1Map::WIDTH);
        return _rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    }
    std::vector<std::string> _rows;
};

constexpr int FLOOR = 13;  // the row just above the ground line, where things stand

// The heroes gather: the start, the first jail, a pot of naphtha and two acolytes to warm up on.
void muster_stretch(Grid& g) {
    g.write(FLOOR, 5, "P");
    g.write(FLOOR, 8, "ee");
    g.write(FLOOR, 10, "J");
    g.write(12, 13, "1");
    g.write(FLOOR, 16, "A");
    g.write(FLOOR, 20, "a");
    g.fill_rect(12, 13, 22, 23, 'm');
    g.write(FLOOR, 24, "e");
    g.write(FLOOR, 25, "a");
    g.write(11, 27, "T");
    g.write(12, 27, "t");
    g.write(FLOOR, 27, "t");
}

// A ford of the river, deepened into the ground, with two mud islands.
void ford_stretch(Grid& g) {
    g.fill(FLOOR, 34, 56, '~');
    g.fill(14, 35, 38, '~');
    // The islands rise one cell out of the water: a wading hero's weaker jump still clears them.
    g.fill(FLOOR, 40, 43, 'm');
    g.write(12, 41, "J");
    g.write(12, 43, "a");
    g.fill(FLOOR, 48, 51, 'm');
    g.write(12, 50, "2");
    g.write(FLOOR, 53, "ee");
    g.write(FLOOR, 58, "b");
    g.write(FLOOR, 60, "b");
    g.write(FLOOR, 61, "b");
    g.write(FLOOR, 63, "A");
}

// A ruin: mud steps up to a shelf, a false wall hiding two pickups, casters on platforms.
void ruin_stretch(Grid& g) {
    // Steps of one cell each up to the shelf; under the shelf the false wall closes a pocket
    // that opens only from the right, once it is broken.
    g.write(FLOOR, 70, "m");
    g.fill_rect(12, 13, 71, 71, 'm');
    g.fill_rect(11, 13, 72, 72, 'm');
    g.fill(10, 73, 81, 'm');
    g.write(11, 77, "F");
    g.write(FLOOR, 74, "3");
    g.write(FLOOR, 75, "4");
    // One mud block, under the acolyte; a block in the column before it would be a one-cell
    // step whose top lies 32 px under the platform beside it, too little for the hero to pass.
    g.write(FLOOR, 84, "m");
    g.write(FLOOR, 84, "a");  // an acolyte where the mud block was
    g.write(10, 84, "====");
    g.write(9, 85, "c");
    g.write(FLOOR, 88, "A");
    g.fill_rect(14, 16, 90, 91, ' ');
    g.write(9, 94, "====");
    g.write(8, 95, "c");
    g.write(FLOOR, 99, "a");
    g.write(FLOOR, 101, "b");
}

// A cistern: a wide pit bridged by platforms, lobbers on the far side.
void cistern_stretch(Grid& g) {
    g.fill_rect(14, 16, 112, 126, ' ');
    g.write(12, 113, "==");
    g.write(12, 118, "==");
    g.write(11, 118, "5");
    g.write(12, 123, "==");
    g.write(FLOOR, 128, "a");
    g.write(FLOOR, 130, "g");
    g.write(FLOOR, 132, "A");
    g.write(FLOOR, 134, "g");
    g.write(FLOOR, 137, "a");
    g.write(FLOOR, 139, "b");
    g.write(FLOOR, 141, "J");
}

// The hollowed yard: a walled court of fallen heroes, an altar, a jail and a flag.
void hollowed_yard_stretch(Grid& g) {
    g.fill(7, 148, 169, 'n');
    g.fill_rect(8, 13, 148, 169, 'w');
    g.write(FLOOR, 150, "f");
    g.write(10, 152, "U");
    g.write(9, 160, "V");
    g.write(FLOOR, 154, "H");
    g.write(FLOOR, 157, "J");
    g.write(FLOOR, 158, "H");
    g.write(FLOOR, 162, "H");
    g.write(FLOOR, 166, "H");
    g.write(FLOOR, 170, "N");
}

// The chariot road into the muster pen: seven pairs of rushers and amphorae to smash.
void chariot_stretch(Grid& g) {
    g.write(FLOOR, 176, "v");
    g.write(12, 178, "D");
    const int pairs[] = {180, 185, 190, 195, 200, 205, 209};
    for (int x : pairs) g.write(FLOOR, x, "bb");
    const int jars[] = {183, 188, 198, 203};
    for (int x : jars) g.write(FLOOR, x, "A");
    g.fill_rect(12, 13, 193, 194, 'm');
    g.fill_rect(13, 13, 207, 208, 'm');
    g.write(FLOOR, 212, "N");
}

// Past the seam, the court: the checkpoint, the walled arena and the first beat stone.
void court_stretch(Grid& g) {
    g.write(FLOOR, 216, "C");
    g.write(FLOOR, 218, "N");
    g.fill(7, 220, 252, 'n');
    g.fill_rect(8, 13, 220, 252, 'w');
    g.write(FLOOR, 222, "Z");
    g.write(12, 226, "6");
    g.write(FLOOR, 228, "A");
    g.write(10, 230, "====");
    g.write(9, 231, "j");
    g.write(FLOOR, 236, "a");
    g.write(10, 238, "U");
    g.write(FLOOR, 240, "a");
    g.write(FLOOR, 244, "s");
    g.write(FLOOR, 246, "l");
    g.write(FLOOR, 249, "J");
    g.write(FLOOR, 252, "G");
    g.write(FLOOR, 254, "N");
}

// The qanat: a low mud tunnel, the captive cage and the second beat stone.
void qanat_stretch(Grid& g) {
    g.write(FLOOR, 257, "N");
    g.fill_rect(9, 10, 258, 288, 'm');
    g.fill_rect(9, 10, 292, 298, 'm');
    g.write(FLOOR, 262, "a");
    g.write(FLOOR, 266, "3");
    g.write(FLOOR, 268, "A");
    g.write(11, 272, "F");
    g.write(FLOOR, 275, "a");
    g.write(FLOOR, 279, "Q");
    g.write(FLOOR, 282, "s");
    g.write(12, 285, "4");
    g.write(FLOOR, 290, "N");
    g.write(FLOOR, 296, "l");
}

// The kennel: ambush dens, the shepherd's cage and the whistle that calls his dog.
void kennel_stretch(Grid& g) {
    g.write(FLOOR, 305, "h");
    g.write(FLOOR, 308, "A");
    g.write(FLOOR, 311, "l");
    g.write(12, 313, "7");
    g.write(FLOOR, 315, "S");
    g.write(FLOOR, 318, "J");
    g.write(FLOOR, 319, "m");
    g.fill_rect(12, 13, 320, 320, 'm');
    g.fill_rect(11, 13, 321, 321, 'm');
    g.write(9, 322, "===");
    g.write(FLOOR, 322, "h");
    g.write(FLOOR, 325, "s");
    g.write(FLOOR, 328, "g");
    g.write(FLOOR, 330, "N");
}

// The shrine: the Warden's hall between two platforms, and the ledger stone beyond it.
void shrine_stretch(Grid& g) {
    g.fill_rect(14, 16, 334, 335, ' ');
    g.write(FLOOR, 338, "N");
    g.write(FLOOR, 342, "Y");
    g.write(FLOOR, 344, "A");
    g.write(11, 346, "K");
    g.write(12, 346, "I");
    g.write(FLOOR, 346, "I");
    g.write(10, 348, "====");
    g.write(9, 356, "W");
    g.write(10, 360, "====");
    g.write(FLOOR, 364, "N");
    g.write(FLOOR, 366, "A");
    g.write(FLOOR, 370, "f");
    g.write(12, 374, "D");
    g.write(FLOOR, 376, "N");
    g.write(FLOOR, 378, "L");
}

}  // namespace

std::vector<std::string> Mission1Map::rows() {
    Grid g;
    for (int r = GROUND_ROW; r < HEIGHT; ++r) g.fill(r, 0, WIDTH - 1, '#');
    muster_stretch(g);
    ford_stretch(g);
    ruin_stretch(g);
    cistern_stretch(g);
    hollowed_yard_stretch(g);
    chariot_stretch(g);
    court_stretch(g);
    qanat_stretch(g);
    kennel_stretch(g);
    shrine_stretch(g);
    return g.take();
}

std::vector<MovingPlatformSpec> Mission1Map::moving_platforms() {
    return {
        {115, 9, 3, {112.0f, 0.0f}, 34.0f, 0.0f},
        {300, 11, 3, {0.0f, -64.0f}, 26.0f, 0.4f},
        {356, 9, 3, {96.0f, 0.0f}, 40.0f, 0.3f},
    };
}
