// The save file's text form, its hash text and checksum, and a full round trip.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "services/save_fixture.hpp"

using engine::JsonValue;

// Each pair spells the same data in two ways, so hash text and checksum must both agree. In the
// list row 2.0 against 2 and 3 against 3e0 have to come out as one spelling, or a save that was
// only written out again in another number style would fail its check.
TEST(SaveFormat, HashTextReadsWholeAndRealNumbersAlike) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
    };
    const Row rows[] = {
        {"5 and 5.0", R"({"n":5})", R"({"n":5.0})"},
        {"in lists too", R"({"l":[1,2.0,3]})", R"({"l":[1.0,2,3e0]})"},
        {"deep inside", R"({"x":{"y":{"z":-7}}})", R"({"x":{"y":{"z":-7.00}}})"},
        {"any layout, any key order", "{ \"b\" : 1,\n\t\"a\" : [ ] }", R"({"a":[],"b":1.0})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = engine::Json::parse(r.a);
        auto b = engine::Json::parse(r.b);
        // Stops the test here, since a text that failed to parse leaves nothing for the lines
        // below to dereference.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(SaveService::hash_text(*a), SaveService::hash_text(*b));
        EXPECT_EQ(SaveService::checksum_of(*a), SaveService::checksum_of(*b));
    }
}

TEST(SaveFormat, HashTextIsCompactSortedAndTellsValuesApart) {
    // The raw string keeps the backslash, so the parser sees an escaped quote and the value of k
    // is t"x. The expected text has to escape it again, put a before m before z, and add no
    // spaces.
    auto data = engine::Json::parse(R"({"z":true,"a":{"k":"t\"x","b":null},"m":[2,1]})");
    ASSERT_TRUE(data);
    EXPECT_EQ(SaveService::hash_text(*data), R"({"a":{"b":null,"k":"t\"x"},"m":[2,1],"z":true})");
    // Arrays keep their order, and a real that differs in its last digit differs in text.
    auto other = engine::Json::parse(R"({"z":true,"a":{"k":"t\"x","b":null},"m":[1,2]})");
    EXPECT_NE(SaveService::hash_text(*data), SaveService::hash_text(*other));
    // One step in a score must show: 16000 and 16001 may not shrink to the same text through
    // rounding or a short exponent form.
    EXPECT_NE(SaveService::hash_text(JsonValue{{"s", 16000}}), SaveService::hash_text(JsonValue{{"s", 16001}}));
    // Even an empty object has a full checksum of 64 characters.
    EXPECT_EQ(SaveService::checksum_of(JsonValue::object()).size(), 64u);
}

TEST(SaveFormat, PrettyTextUsesTabsSortedKeysAndNoTrailingLineBreak) {
    // Keys are given out of order on purpose, b before a and y before x, so that the sorted result
    // can't come from insertion order.
    JsonValue env = {{"b", {{"y", 1}, {"x", JsonValue::array({"p"})}}}, {"a", ""}};
    EXPECT_EQ(SaveService::pretty_text(env),
              "{\n\t\"a\": \"\",\n\t\"b\": {\n\t\t\"x\": [\n\t\t\t\"p\"\n\t\t],\n\t\t\"y\": 1\n\t}\n}");
}

class SaveFileFormat : public SaveFixture {};

TEST_F(SaveFileFormat, FirstWriteHoldsTheDefaultsAndLoadsAgain) {
    // The clock is set before the service exists and moved 50 seconds on before the write. That
    // separates the two stamps: created_at keeps the time of the start, updated_at takes the time
    // of the write.
    clock.set_unix_time(1800000000);
    {
        // The inner scope ends this service before the file is checked and before a second one
        // loads it.
        SaveService save;
        EXPECT_TRUE(save.is_fresh());
        EXPECT_FALSE(exists(SaveService::SAVE_FILE));  // a fresh start writes nothing until a change
        clock.set_unix_time(1800000050);
        save.set_hero_selected("arda");
        save.save_game(SaveService::WriteWhen::NOW);
        EXPECT_FALSE(save.is_fresh());
    }
    const std::string text = read(SaveService::SAVE_FILE);
    EXPECT_EQ(text.back(), '}');
    JsonValue env = read_json(SaveService::SAVE_FILE);
    // Starting from the defaults and changing the one field that was set proves that the write
    // added or lost nothing else in data.
    JsonValue expected = SaveService::default_data();
    expected["meta"]["hero_selected"] = "arda";
    EXPECT_EQ(env["data"], expected);
    EXPECT_EQ(env["schema_version"], 1);
    EXPECT_EQ(env["app_version"], engine::Os::version());
    EXPECT_EQ(env["created_at"], 1800000000);
    EXPECT_EQ(env["updated_at"], 1800000050);
    ASSERT_TRUE(env["device_id"].is_string());
    EXPECT_EQ(env["device_id"].get<std::string>().size(), 8u);
    // Finding no character outside the set gives npos, so the id is made of lowercase hex digits
    // alone.
    EXPECT_EQ(env["device_id"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(exists(SaveService::BAK_FILE));  // the first write after a fresh start keeps no backup
    EXPECT_FALSE(exists(SaveService::TMP_FILE));

    SaveService again;
    EXPECT_FALSE(again.is_fresh());
    EXPECT_EQ(again.hero_selected(), "arda");
    // The id is read back from the file. A newly made one would differ between runs.
    EXPECT_EQ(again.envelope()["device_id"], env["device_id"]);
}

// Sets a value in the sections of the save, writes once, and reads everything back through a
// second service, so a value that lived only in memory would show up as a default. The values
// differ from the defaults for the same reason.
TEST_F(SaveFileFormat, EverySectionSurvivesARoundTrip) {
    {
        SaveService save;
        save.set_node_state("n01", "available");
        save.set_route_choice("n02", "n02_n04");
        // The rescue id given here is passed to register_rescue as well, yet rescue_count must
        // read 1 after the load.
        save.record_node_clear("n02", {"A", 16000, true, {"n02:baker:0"}, {"sec1"}, {"stone1"}});
        save.set_current_node("n02");
        save.set_current_act(2);
        save.earn_darics(500);
        save.spend_darics(120);
        save.earn_pages(7);
        save.unlock_tree_node("gordafarid", "G1");
        // Unlocking comes before equipping, because loading drops an equipped perk that isn't
        // unlocked. Without this line the perk would be gone from the loaded list.
        save.unlock_perk("quick_draw");
        save.set_perk_slots(2);
        save.set_equipped_perks({"quick_draw"});
        save.bump_feat("kills_melee", 12);
        save.grant_cosmetic("trail_saffron_ember", "camp");
        save.set_equipped_cosmetics({"trail_saffron_ember"});
        save.set_hero_selected("gordafarid");
        save.register_rescue("n02:baker:0", "n02");
        save.mark_viewed("n03:smith:1");
        save.mark_milestone_paid("freed_5");
        save.set_stat("khalat_pity_streak", 3);
        save.add_kit("bandage", 2);
        save.unlock_hero("arda");
        save.unlock_skin("gold");
        save.set_intro_seen();
        save.mark_vignette_seen("v1");
        save.bump_lifetime("kills", 40);
        save.save_game(SaveService::WriteWhen::NOW);
    }
    SaveService back;
    EXPECT_FALSE(back.is_fresh());
    EXPECT_EQ(back.node_state("n01")["state"], "available");
    JsonValue n02 = back.node_state("n02");
    EXPECT_EQ(n02["state"], "cleared");
    EXPECT_EQ(n02["route_choice"], "n02_n04");
    EXPECT_EQ(n02["best_rank"], "A");
    EXPECT_EQ(n02["best_score"], 16000);
    EXPECT_EQ(n02["deathless"], true);
    EXPECT_EQ(n02["rescue_count"], 1);
    EXPECT_EQ(n02["secrets_found"], JsonValue::array({"sec1"}));
    EXPECT_EQ(back.chosen_edges(), SaveService::Ids{"n02_n04"});
    EXPECT_EQ(back.current_node(), "n02");
    EXPECT_EQ(back.current_act(), 2);
    // 500 earned less 120 spent; the two totals are stored apart and the balance is worked out
    // from them.
    EXPECT_EQ(back.daric_balance(), 380);
    EXPECT_EQ(back.pages(), 7);
    EXPECT_TRUE(back.has_tree_node("gordafarid", "G1"));
    EXPECT_EQ(back.equipped_perks(), SaveService::Ids{"quick_draw"});
    EXPECT_EQ(back.perk_slots(), 2);
    EXPECT_EQ(back.feat_progress("kills_melee"), 12);
    EXPECT_EQ(back.cosmetic_rarity("trail_saffron_ember"), "camp");
    EXPECT_EQ(back.equipped_cosmetics(), SaveService::Ids{"trail_saffron_ember"});
    EXPECT_EQ(back.hero_selected(), "gordafarid");
    EXPECT_TRUE(back.is_freed("n02:baker:0"));
    EXPECT_TRUE(back.is_viewed("n03:smith:1"));
    // Viewed and freed are separate marks: seeing this one must not count as a rescue.
    EXPECT_FALSE(back.is_freed("n03:smith:1"));
    EXPECT_TRUE(back.milestone_paid("freed_5"));
    EXPECT_EQ(back.stat("khalat_pity_streak"), 3);
    EXPECT_EQ(back.kit_count("bandage"), 2);
    EXPECT_TRUE(back.is_hero_unlocked("arda"));
    EXPECT_TRUE(back.is_skin_unlocked("gold"));
    EXPECT_TRUE(back.intro_seen());
    EXPECT_TRUE(back.vignette_seen("v1"));
    EXPECT_EQ(back.lifetime_stat("kills"), 40);
    // Nothing above touches sync, so it must come back unchanged, with rev still 0 after a write.
    EXPECT_EQ(back.envelope()["data"]["sync"],
              (JsonValue{{"last_sync_channel", ""}, {"last_synced_at", -1}, {"rev", 0}}));
}

TEST_F(SaveFileFormat, ADigitChangedInsideDataIsRejectedButEnvelopeFieldsAreNot) {
    JsonValue good = save_with_darics(16000);
    struct Row {
        const char* name;
        // A plain function pointer is enough, as the edits capture nothing.
        void (*edit)(JsonValue&);
        bool loads;
    };
    const Row rows[] = {
        {"best digit of data", [](JsonValue& e) { e["data"]["meta"]["currency"]["darics_earned_total"] = 16001; },
         false},
        {"a key added to data", [](JsonValue& e) { e["data"]["meta"]["stats"]["x"] = 1; }, false},
        {"a number made real", [](JsonValue& e) { e["data"]["meta"]["currency"]["pages"] = 0.0; }, true},
        {"updated_at", [](JsonValue& e) { e["updated_at"] = 1; }, true},
        {"device_id", [](JsonValue& e) { e["device_id"] = "ffffffff"; }, true},
        {"app_version", [](JsonValue& e) { e["app_version"] = "9.9.9"; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row edits its own copy, so edits don't pile up. The checksum stays the one made for
        // the unedited data, which is why 16001 in place of 16000 is rejected, while pages going
        // from 0 to 0.0 keeps its hash text and loads.
        JsonValue edited = good;
        r.edit(edited);
        put(SaveService::SAVE_FILE, edited.dump());  // compact: the layout does not count either
        (void)engine::Files::remove(path(SaveService::CORRUPT_FILE));
        SaveService save;
        EXPECT_EQ(save.is_fresh(), !r.loads);
        // A rejected file gives a new save with 0 darics, never the edited 16001.
        EXPECT_EQ(save.daric_balance(), r.loads ? 16000 : 0);
        EXPECT_EQ(exists(SaveService::CORRUPT_FILE), !r.loads);
    }
}

// Under a C locale with a decimal comma, printf would write 2.5 as "2,5": the file and the hash
// text must not change with the player's locale, or a save would stop verifying.
TEST_F(SaveFileFormat, NumbersDoNotFollowTheCLocale) {
    test_support::TempDir locales;
    std::string make = "localedef -i de_DE -f UTF-8 " + locales.path() + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot build a decimal-comma locale here";
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 2.5);
    // Results are gathered first and checked only after the locale is put back. A failed ASSERT
    // leaves the test at once and would otherwise hand the comma locale to the tests that follow.
    std::string hash, file;
    double back = 0.0;
    if (comma) {
        // The real number would show a decimal comma, and the seven-digit whole number would show
        // digit grouping.
        JsonValue data = {{"r", 2.5}, {"w", 1234567}};
        hash = SaveService::hash_text(data);
        SaveService save;
        save.set_stat("ratio", 2.5);
        save.save_game(SaveService::WriteWhen::NOW);
        file = read(SaveService::SAVE_FILE);
        SaveService again;
        back = again.stat("ratio").get<double>();
    }
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(comma);
    ASSERT_STREQ(probe, "2,5");  // the locale really is in force
    EXPECT_EQ(hash, R"({"r":2.5,"w":1234567})");
    // The line break right after 2.5 also shows that no digits trail it, as in 2.50000001.
    EXPECT_NE(file.find("\"ratio\": 2.5\n"), std::string::npos);
    EXPECT_EQ(back, 2.5);
}
