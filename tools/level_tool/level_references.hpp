#pragma once
// LevelReferences: what the game's other data says a level may name, read from a checkout: the
// crafts of the civilians in data/freed.json (and each campaign node's, in the order of its
// level's jails), the node that enters each level (levels/campaign.json), the keys of both
// gameplay catalogues (assets/i18n/gameplay.en and .fa) and the elite kinds an actor is tuned
// by (MissionWorld). A file that cannot be read is a fault of its own, named with its path.
#include <map>
#include <set>
#include <string>
#include <vector>

class LevelReferences {
public:
    static constexpr const char* FREED = "data/freed.json";
    static constexpr const char* CAMPAIGN = "levels/campaign.json";
    static constexpr const char* CATALOGUES[] = {"assets/i18n/gameplay.en", "assets/i18n/gameplay.fa"};

    // Reads them under `root` (the checkout).
    static LevelReferences load(const std::string& root);

    std::set<std::string> crafts;                                 // every craft a civilian has
    std::map<std::string, std::vector<std::string>> node_crafts;  // node id -> crafts by jail index
    std::map<std::string, std::string> node_of_level;             // level id -> node id
    std::map<std::string, std::set<std::string>> catalogue_keys;  // catalogue path -> its keys
    std::set<std::string> elite_kinds;
    std::vector<std::string> faults;  // "path: what"
};
