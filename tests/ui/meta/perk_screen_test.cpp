/*
 * Drives the perk screen through key taps and clicks over a small perk catalogue built in memory,
 * then reads back its texts, its selection and the save. A test first puts the catalogue and sets
 * unlocks, slots or feats in the save, then opens the screen, so the screen starts from that
 * state. Results are read as text keys such as UI_NO_ROOM, since a key with no translation shows
 * as itself. The screen and the static Perks rules share one save, which is why some checks ask
 * both.
 */
#include "src/ui/meta/perk_screen.hpp"

#include <gtest/gtest.h>

#include "engine/input/keys.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/ui/panel.hpp"
#include "src/meta/perks.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;
using State = PerkScreen::PerkState;

namespace {

// Text keys are derived from the id, so "lion" gets DESC_lion, the text expected in the detail.
// Fields in `extra` are merged last and would replace a default of the same name.
JsonValue perk(const std::string& id, JsonValue extra = JsonValue::object()) {
    JsonValue p = {{"id", id}, {"name_key", "NAME_" + id}, {"desc_key", "DESC_" + id}};
    p.update(extra);
    return p;
}

class PerkScreenTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        // Escape and the Back button both lead to this scene, so it needs something standing there
        // for the tests that check scene_path().
        stand_in(PerkScreen::MUSTER_SCENE);
    }
    // `count` perks p0, p1, ... plus the given ones first.
    void put_perks(std::vector<JsonValue> first, int count = 0) {
        JsonValue list = JsonValue::array();
        for (JsonValue& p : first) list.push_back(p);
        for (int i = 0; i < count; ++i) list.push_back(perk("p" + std::to_string(i)));
        data->put("data/perks.json", JsonValue{{"perks", list}});
        // Perks is static and outlives a single catalogue, so it is reset after the new data is in
        // place. Call put_perks() before opening the screen.
        Perks::reset_for_tests();
    }

public:
    PerkScreen* perks() const { return screen<PerkScreen>(); }
    PerkScreen* open_perks() {
        open(PerkScreen::SCENE);
        return perks();
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 1.5 s gives 90 frames,
        // 0.2 s gives 12.
        for (int f = 0; f < static_cast<int>(s * 60.0 + 0.5); ++f) frame();
    }
};

}  // namespace

TEST_F(PerkScreenTest, NoRoomFlashesAndStoresNothing) {
    put_perks({perk("hawk"), perk("lion")});
    save().unlock_perk("hawk");
    save().unlock_perk("lion");
    save().set_equipped_perks({"hawk"});
    PerkScreen* screen_ = open_perks();
    EXPECT_EQ(screen_->slot_text(), "UI_SLOTS 1/1");
    screen_->select(1);
    // Cleared after the setup, so that whatever it holds later was caused by the refused press.
    marks.clear();
    tap(Scancode::RETURN);
    EXPECT_EQ(screen_->detail_text(), "UI_NO_ROOM");
    EXPECT_TRUE(screen_->is_flashing());
    EXPECT_EQ(screen_->slot_text(), "UI_SLOTS 1/1");
    EXPECT_TRUE(marks.empty());
    // The refusal still shows after 90 frames and has given way to the description 12 frames
    // later, so it lasts between about 1.5 and 1.7 s.
    seconds(1.5);
    EXPECT_EQ(screen_->detail_text(), "UI_NO_ROOM");
    seconds(0.2);
    EXPECT_EQ(screen_->detail_text(), "DESC_lion");
    // Off with the first, on with the second.
    click(screen_->row(0));  // selects
    click(screen_->row(0));  // a second press toggles
    EXPECT_EQ(screen_->state_of("hawk"), State::UNLOCKED);
    click(screen_->row(1));
    click(screen_->action_button());
    EXPECT_EQ(save().equipped_perks(), std::vector<std::string>{"lion"});
    EXPECT_EQ(screen_->action_key(), "UI_UNEQUIP");
    EXPECT_EQ(screen_->value_text(1), "UI_EQUIPPED");
}

TEST_F(PerkScreenTest, ACostlyPerkFillsBothSlots) {
    // A perk without slot_cost takes one slot, as the 1/1 of the test above shows; this one takes
    // both.
    put_perks({perk("ox", {{"slot_cost", 2}})});
    save().unlock_perk("ox");
    save().set_perk_slots(2);
    PerkScreen* screen_ = open_perks();
    EXPECT_EQ(screen_->slot_text(), "UI_SLOTS 0/2");
    tap(Scancode::SPACE);
    EXPECT_EQ(screen_->slot_text(), "UI_SLOTS 2/2");
    EXPECT_EQ(PerkScreen::used_slots(), 2);
}

TEST_F(PerkScreenTest, KeysWalkTheTwoColumns) {
    put_perks({}, 10);
    PerkScreen* screen_ = open_perks();
    struct Row {
        const char* name;
        int from;
        Scancode key;
        int to;
    };
    // A column holds eight rows, so ten perks fill indices 0 to 7 and 8 to 9. Left and Right move
    // by eight and are clamped: 3 + 8 = 11 becomes 9, and 1 - 8 = -7 becomes 0. Up and Down do not
    // cross between columns.
    const Row rows[] = {
        {"down from the eighth row stays", 7, Scancode::DOWN, 7},
        {"down in the second column stops at the last perk", 9, Scancode::DOWN, 9},
        {"up from the first row stays", 8, Scancode::UP, 8},
        {"right is held to the last perk", 3, Scancode::RIGHT, 9},
        {"left goes back a column", 9, Scancode::LEFT, 1},
        {"left in the first column is held to the first perk", 1, Scancode::LEFT, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        screen_->select(r.from);
        tap(r.key);
        EXPECT_EQ(screen_->selected(), r.to);
    }
    tap(Scancode::ESCAPE);
    EXPECT_EQ(scene_path(), PerkScreen::MUSTER_SCENE);
}

TEST_F(PerkScreenTest, LockedPerksShowTheirFirstUnmetFeat) {
    put_perks({perk("scout",
                    {{"requires",
                      {{{"feat_id", "secrets_found_total"}, {"threshold", 5}},
                       {{"feat_id", "rank_a_or_better_count"}, {"threshold", 1}}}}}),
               perk("ready", {{"requires", {{{"feat_id", "flags_struck_by_hand"}, {"threshold", 1}}}}}), perk("free")});
    // The first of scout's two feats is met exactly (5 of 5), so the row's value must pass over it
    // and show the second, 0/1, while the detail lists both.
    Perks::bump_feat("secrets_found_total", 5);
    Perks::bump_feat("flags_struck_by_hand", 2);
    engine::Catalogue english;
    english.set_locale("en");
    english.add("UI_FEAT_PROGRESS", "%s %s of %s");
    translations.add_catalogue(std::move(english));
    PerkScreen* screen_ = open_perks();
    EXPECT_EQ(screen_->value_text(0), "0/1");
    EXPECT_EQ(screen_->detail_text(),
              "UI_FEAT_SECRETS_FOUND_TOTAL 5 of 5 \u00B7 UI_FEAT_RANK_A_OR_BETTER_COUNT 0 of 1");
    EXPECT_FALSE(screen_->action_shown());
    EXPECT_EQ(screen_->value_text(1), "");  // met, not yet unlocked
    screen_->select(2);
    EXPECT_EQ(screen_->detail_text(), "");
    // "free" has no requirements, yet it is not unlocked in the save, so Return must not equip it.
    tap(Scancode::RETURN);
    EXPECT_TRUE(save().equipped_perks().empty());
}

TEST_F(PerkScreenTest, WithoutACatalogueOnlyBackWorks) {
    PerkScreen* screen_ = open_perks();
    EXPECT_TRUE(screen_->order().empty());
    EXPECT_FALSE(screen_->action_shown());
    tap(Scancode::RETURN);
    tap(Scancode::DOWN);
    EXPECT_EQ(scene_path(), PerkScreen::SCENE);
    click(screen_->back_button());
    EXPECT_EQ(scene_path(), PerkScreen::MUSTER_SCENE);
}

TEST_F(PerkScreenTest, AThresholdWrittenAsARealReadsAsTheUnlockRuleReadsIt) {
    struct Row {
        const char* name;
        JsonValue threshold;
        const char* value;
    };
    const Row rows[] = {
        {"a whole number", 5, "2/5"},
        {"a real without a fraction", 5.0, "2/5"},
        {"a real with one: its whole part", 5.7, "2/5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        put_perks({perk("seeker", {{"requires", {{{"feat_id", "secrets_found_total"}, {"threshold", r.threshold}}}}})});
        // bump_feat() adds to a count that survives from row to row, so the difference is passed:
        // 2 on the first pass, 0 on the later ones.
        save().bump_feat("secrets_found_total", 2 - save().feat_progress("secrets_found_total"));
        PerkScreen* screen_ = open_perks();
        EXPECT_EQ(screen_->value_text(0), r.value);
        EXPECT_FALSE(Perks::meets_requirements("seeker")) << "locked on the screen as by the rule";
        // Takes the screen down before the next row swaps the catalogue under it.
        tree.set_current_scene(nullptr);
    }
}
