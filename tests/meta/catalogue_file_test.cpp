/*
 * Runs the upgrade, perk and robe catalogues through four kinds of damaged file and compares the
 * error log with the one line expected. Every combination gets its own PackagedData, damages the
 * file there, and only then asks the catalogue for anything, under a LogCapture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "meta/packaged_data.hpp"
#include "src/meta/economy.hpp"
#include "src/meta/khalat.hpp"
#include "src/meta/perks.hpp"

using engine::LogCapture;

// Each catalogue of the progression rules names its failure in one error line, logs it at
// the first use only, and then answers as if it were empty.
TEST(ProgressionCatalogues, AFailedReadLogsItsLineOnceAndLeavesTheCatalogueEmpty) {
    struct Catalogue {
        const char* file;
        const char* missing;
        const char* unopenable;
        const char* malformed;
        // Asks for both a whole list and one record, so a passing call touches the catalogue
        // twice.
        std::function<bool()> looks_empty;
    };
    const Catalogue catalogues[] = {
        {"data/upgrades.json", "Economy: no upgrades catalogue at %s", "Economy: could not open %s",
         "Economy: malformed upgrades.json",
         [] { return Economy::upgrade_node("G1").empty() && Economy::tree_node_ids("gordafarid").empty(); }},
        {"data/perks.json", "Perks: no perk catalogue at %s", "Perks: could not open %s", "Perks: malformed perks.json",
         [] { return Perks::all_perk_ids().empty() && Perks::perk("P1").empty(); }},
        {"data/khalat.json", "Khalat: no catalogue at %s", "Khalat: could not open %s", "Khalat: malformed khalat.json",
         [] { return Khalat::items().empty() && Khalat::item("trail_ash_wake").empty(); }},
    };
    enum class Damage { MISSING, FOLDER, BAD_JSON, NOT_OBJECT };
    const Damage damages[] = {Damage::MISSING, Damage::FOLDER, Damage::BAD_JSON, Damage::NOT_OBJECT};
    for (const Catalogue& c : catalogues) {
        for (Damage damage : damages) {
            SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(static_cast<int>(damage)));
            test_support::PackagedData data;
            // The malformed line is the default because broken JSON and a root of the wrong type
            // share it; only the other two cases replace it with a line that holds the path.
            std::string line = c.malformed;
            switch (damage) {
                case Damage::MISSING:
                    line = engine::strfmt(c.missing, data.path(c.file));
                    break;
                case Damage::FOLDER:
                    // A folder under the file's name makes the path exist while it cannot be read
                    // as a file.
                    ASSERT_TRUE(engine::Files::make_dirs(data.path(c.file)));
                    line = engine::strfmt(c.unopenable, data.path(c.file));
                    break;
                case Damage::BAD_JSON:
                    data.put(c.file, std::string("{\"nodes\": ["));
                    break;
                case Damage::NOT_OBJECT:
                    data.put(c.file, std::string("[1, 2]"));
                    break;
            }
            LogCapture log;
            EXPECT_TRUE(c.looks_empty());
            // The second pass would add another line if the failed read were tried and logged
            // again.
            EXPECT_TRUE(c.looks_empty());
            EXPECT_EQ(log.texts(engine::LogLevel::ERROR), std::vector<std::string>{line});
        }
    }
}
