#pragma once
// MetaFreedData: the roster of freed civilians as the catalogue "data/freed.json" lists it: the
// civilians in display order, the label key of each craft, and the freed-civilian milestones.
// Static operations over a cache read at first use and kept for the process; a failed read
// leaves the roster empty and is not tried again. Nothing in the game writes the file.
#include <cstdint>
#include <string>
#include <vector>

class MetaFreedData {
public:
    static constexpr const char* FREED_PATH = "data/freed.json";  // in the packaged data

    // One row of the roster. `id` is the rescue id "<node>:<kind>:<index>" under which the save
    // keeps this civilian once freed; `craft` names the portrait and the craft's label;
    // `mission` is the node the civilian waits at.
    struct Civilian {
        std::string id;
        std::string craft;
        std::string name_key;
        std::string bio_key;
        std::string mission;
        bool operator==(const Civilian&) const = default;
    };
    struct Milestone {
        std::string id;
        int64_t count = 0;   // freed civilians needed
        int64_t darics = 0;  // the reward
        bool operator==(const Milestone&) const = default;
    };

    // The rows in order; entries that are not objects are left out.
    static std::vector<Civilian> civilians();
    // The translation key of a craft's label, "" when the table lacks it.
    static std::string craft_label_key(const std::string& craft);
    static std::vector<Milestone> milestones();

    // Forgets the roster so the next use reads the file again (tests only).
    static void reset_for_tests();
};
