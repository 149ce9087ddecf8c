#pragma once
// MetaQa: sample progress for the meta screens, so that each can be looked at without playing
// up to it. A debug build given the QA screen "tree", "perks", "freed" or "khalat" ("--qa-tree",
// "--qa-perks", "--qa-freed", "--qa-khalat" or "--qa-screen=<name>") seeds that screen's part of
// the progress store each time the screen opens, and opens the screen as the process's first
// scene. "wardrobe" opens the robe screen in its browse mode over some owned robes. While any
// QA screen is requested the save file is never written, so the seeds live in memory only.
// Static; debug builds only (elsewhere every wants_ answers no and first_scene() is "").
#include <string>
#include <string_view>

class MetaQa {
public:
    static constexpr std::string_view WARDROBE = "wardrobe";
    static constexpr int FREED_SEED = 15;  // roster rows the roster seed frees
    static constexpr int64_t TREE_DARICS = 900;
    static constexpr int64_t TREE_PAGES = 5;

    static bool wants_tree();
    static bool wants_perks();
    static bool wants_freed();
    static bool wants_khalat();
    static bool wants_wardrobe();

    // Earns 900 darics and 5 pages, then buys G1, G2, G3 for Gordafarid and A1 for Arda where
    // the economy allows.
    static void seed_tree();
    // Two perk slots, feats that unlock P3 and P12 (both worn), and part-way progress on others.
    static void seed_perks();
    // Frees the first FREED_SEED civilians of the roster and pays the milestones they reach.
    static void seed_freed();
    // Owns two robes and leaves three robe cards pending: two new robes and a conversion.
    static void seed_khalat();
    // Owns the robe seed's two robes (both worn) and the first robe of every kind; nothing pending.
    static void seed_wardrobe();

    // The scene a debug build opens first for a meta QA screen, "" for none (the notice then).
    static std::string first_scene();
};
