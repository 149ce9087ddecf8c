/*
 * Checks the two modes of the robe screen: with cards pending it reveals them one at a time and
 * leaves for the map, and with none it opens as a wardrobe where owned robes are put on and taken
 * off. The mode follows from InterludeContext::pending_khalat, a static list that open_with fills
 * before the scene opens and the screen empties as it leaves the reveal. Tests then advance time
 * in frames or send presses, and compare the screen's accessors and the save with a fixed
 * catalogue of seven robes.
 */
#include "src/ui/meta/khalat_reveal.hpp"

#include <gtest/gtest.h>

#include "engine/input/keys.hpp"
#include "engine/text/catalogue.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/campaign/interlude_context.hpp"
#include "src/meta/khalat.hpp"
#include "src/ui/lib/ui_i18n.hpp"
#include "ui/interlude/interlude_fixture.hpp"

using engine::JsonValue;
using engine::Scancode;
using Record = Khalat::DropRecord;

namespace {

JsonValue robe(const char* id, const char* rarity, const char* kind) {
    return {{"id", id}, {"rarity", rarity}, {"kind", kind}, {"name_key", std::string("NAME_") + id}};
}

// Seven robes in catalogue order: two trails, a flag, a frame, a skin, a companion, a second flag.
JsonValue robes() {
    return {{"items",
             {robe("t1", "camp", "trail"), robe("t2", "honored", "trail"), robe("f1", "honored", "flag"),
              robe("r1", "royal", "title_frame"), robe("s1", "camp", "hero_skin"), robe("c1", "camp", "companion_skin"),
              robe("f2", "camp", "flag")}}};
}

// The first two are new robes; the third is a conversion: no item id or kind, false in the fifth
// field, and 400 darics instead. The rarities differ so that the three hold times differ.
const std::vector<Record> THREE_CARDS = {
    {"mission_feat_deathless", "camp", "t1", "trail", true, 0, false},
    {"tally_rank_a", "honored", "f1", "flag", true, 0, false},
    {"tally_rank_s", "royal", "", "", false, 400, false},
};

class KhalatRevealTest : public InterludeFixture {
protected:
    void SetUp() override {
        InterludeFixture::SetUp();
        Khalat::reset_for_tests();
        data->put("data/khalat.json", robes());
        stand_in(KhalatReveal::MAP_SCENE);
        stand_in(KhalatReveal::MUSTER_SCENE);
        // Both locales get the same English formats, so a difference between them in the
        // conversion text comes from the digits.
        for (const char* locale : {"en", "fa"}) {
            engine::Catalogue texts;
            texts.set_locale(locale);
            texts.add("UI_KHALAT_DUPE", "Already owned: %s");
            texts.add("UI_DARIC_UNIT", "darics");
            translations.add_catalogue(std::move(texts));
        }
    }
    void TearDown() override {
        UiI18n::set_locale("en");
        Khalat::reset_for_tests();
        InterludeFixture::TearDown();
    }

public:
    KhalatReveal* reveal() const { return screen<KhalatReveal>(); }
    KhalatReveal* open_with(std::vector<Record> cards) {
        // The cards must be in place before the scene opens, as the screen picks its mode then; an
        // empty vector gives the wardrobe.
        InterludeContext::pending_khalat = std::move(cards);
        open(KhalatReveal::SCENE);
        return reveal();
    }
    void seconds(double s) {
        // Steps whole frames until about s seconds have passed; the 1e-9 keeps rounding error in
        // the sum from adding one frame too many.
        for (double t = 0.0; t < s - 1e-9; t += FRAME) frame();
    }
};

}  // namespace

TEST_F(KhalatRevealTest, CardsLeftAloneHoldByRarityThenTheMapOpens) {
    KhalatReveal* screen_ = open_with(THREE_CARDS);
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(screen_->mode(), KhalatReveal::Mode::REVEAL);
    const double holds[] = {1.4, 2.0, 2.8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(scene_path(), KhalatReveal::SCENE);
        EXPECT_EQ(screen_->index(), i);
        EXPECT_EQ(screen_->count_text(), std::to_string(i + 1) + " / 3");
        // Stops 0.1 s short of the change, then passes it by a frame: for the first card, 1.3 s
        // still shows index 0, and 0.1 s plus one frame more goes beyond its 1.4 s.
        seconds(holds[i] - 0.1);
        EXPECT_EQ(screen_->index(), i) << "still held";
        seconds(0.1 + FRAME);
    }
    EXPECT_EQ(scene_path(), KhalatReveal::MAP_SCENE);
    EXPECT_TRUE(InterludeContext::pending_khalat.empty()) << "the robe screen empties the pending cards as it leaves";
}

TEST_F(KhalatRevealTest, EveryPressShowsTheNextCardAtOnce) {
    open_with(THREE_CARDS);
    tap(Scancode::A);
    EXPECT_EQ(reveal()->index(), 1);
    click(reveal());
    EXPECT_EQ(reveal()->index(), 2);
    tap(Scancode::SPACE);
    EXPECT_EQ(scene_path(), KhalatReveal::MAP_SCENE);
}

TEST_F(KhalatRevealTest, ANewRobeAndAConversionReadAsTheirTableSays) {
    struct Row {
        const char* name;
        const char* locale;
        Record card;
        bool icon;
        std::string name_key, rarity, conversion;
        // Scale just after opening: 0.85 for the new robes and 0.7 for the conversions. The check
        // allows 0.05 either way, since part of the pop may have run by then.
        float pops_from;
    };
    // clang-format off
    const Row rows[] = {
        {"a new robe: its catalogue name and kind", "en", THREE_CARDS[1], true, "NAME_f1", "UI_KHALAT_NEW \u00B7 UI_KHALAT_RARITY_HONORED", "", 0.85f},
        {"a conversion: no icon, no name", "en", THREE_CARDS[2], false, "", "UI_KHALAT_RARITY_ROYAL", "Already owned: 400 darics", 0.7f},
        {"a conversion in Persian digits", "fa", THREE_CARDS[2], false, "", "UI_KHALAT_RARITY_ROYAL", "Already owned: \u06F4\u06F0\u06F0 darics", 0.7f},
        {"an item the catalogue lacks: an empty name", "en", Record{"s", "camp", "gone", "trail", true, 0, false}, true, "", "UI_KHALAT_NEW \u00B7 UI_KHALAT_RARITY_CAMP", "", 0.85f},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UiI18n::set_locale(r.locale);
        KhalatReveal* screen_ = open_with({r.card});
        EXPECT_EQ(screen_->kind_icon_shown(), r.icon);
        EXPECT_EQ(screen_->name_key(), r.name_key);
        EXPECT_EQ(screen_->rarity_text(), r.rarity);
        EXPECT_EQ(screen_->conversion_text(), r.conversion);
        EXPECT_NEAR(screen_->card_scale(), r.pops_from, 0.05f) << "the card pops in from smaller";
        // Long enough for the pop and fade to end, yet well within the shortest hold of 1.4 s, so
        // the same card is still on show.
        seconds(0.3);
        EXPECT_FLOAT_EQ(screen_->card_scale(), 1.0f);
        EXPECT_FLOAT_EQ(screen_->card_opacity(), 1.0f);
        tree.set_current_scene(nullptr);
    }
}

TEST_F(KhalatRevealTest, WithNothingPendingTheWardrobeEquipsAndTakesOffAndTheSaveKeepsIt) {
    // Granted in catalogue order, so cell i holds the i-th robe of robes(): 2 is f1 and 6 is f2.
    for (const char* id : {"t1", "t2", "f1", "r1", "s1", "c1", "f2"}) save().grant_cosmetic(id, "camp");
    KhalatReveal* screen_ = open_with({});
    ASSERT_EQ(screen_->mode(), KhalatReveal::Mode::BROWSE);
    ASSERT_EQ(screen_->owned(), (std::vector<std::string>{"t1", "t2", "f1", "r1", "s1", "c1", "f2"}));
    // Seven robes: a first row of six, centred, and a second of one at its left.
    const float left = screen_->robe_cell(0)->position().x;
    EXPECT_FLOAT_EQ(screen_->robe_cell(5)->position().x - left, 5 * KhalatReveal::CELL);
    EXPECT_FLOAT_EQ(screen_->robe_cell(6)->position().x, left);
    EXPECT_FLOAT_EQ(screen_->robe_cell(6)->position().y - screen_->robe_cell(0)->position().y, KhalatReveal::CELL);
    // The full row of six is centred on a width of 480 and rounded to a whole pixel; the seventh
    // robe starts at the same left edge and is not centred on its own.
    EXPECT_FLOAT_EQ(left, std::round((480.0f - 6 * KhalatReveal::CELL) / 2.0f));

    click(screen_->robe_cell(2));
    click(screen_->robe_cell(6));  // two flags worn at once
    EXPECT_TRUE(screen_->marked(2));
    EXPECT_TRUE(screen_->marked(6));
    EXPECT_EQ(save().equipped_cosmetics(), (std::vector<std::string>{"f1", "f2"}));
    click(screen_->robe_cell(2));
    EXPECT_FALSE(screen_->marked(2)) << "a second press takes it off";
    EXPECT_EQ(save().equipped_cosmetics(), std::vector<std::string>{"f2"});

    // Stored in the save file and read back by a new save service.
    save().save_game(SaveService::WriteWhen::NOW);
    {
        // Built after the write, so its list comes from the stored file and not from the memory of
        // the service used above.
        SaveService reread;
        EXPECT_EQ(reread.equipped_cosmetics(), std::vector<std::string>{"f2"});
    }
    tap(Scancode::ESCAPE);
    EXPECT_EQ(scene_path(), KhalatReveal::MUSTER_SCENE);
}

TEST_F(KhalatRevealTest, TheWardrobeIsWornFromTheKeysAndThePad) {
    for (const char* id : {"t1", "t2", "f1", "r1", "s1", "c1", "f2"}) save().grant_cosmetic(id, "camp");
    KhalatReveal* screen_ = open_with({});
    ASSERT_EQ(screen_->focused(), 0) << "the first robe holds the focus as the wardrobe opens";
    EXPECT_TRUE(screen_->focus_frame()->is_visible());
    EXPECT_EQ(screen_->focus_name_key(), "NAME_t1");
    EXPECT_EQ(screen_->focus_rarity_text(), "UI_KHALAT_RARITY_CAMP");

    // Moves over the unmirrored grid, held to the robes there are.
    struct Move {
        const char* name;
        Scancode key;
        int to;
    };
    // Rows are six wide. Down from 2 aims at 8 and is held at 6, the last index; up from 6 gives
    // 0. Up from 1 would be -5 and leaves the focus at 1, where a plain clamp would give 0. Each
    // move starts where the one before ended, so the order of the rows matters.
    const Move moves[] = {
        {"right", Scancode::RIGHT, 1},
        {"right again", Scancode::RIGHT, 2},
        {"down to the second row is held at the last robe", Scancode::DOWN, 6},
        {"up a row", Scancode::UP, 0},
        {"left from the first is held", Scancode::LEFT, 0},
        {"right to the royal frame", Scancode::RIGHT, 1},
        {"up on the top row stays put", Scancode::UP, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        tap(m.key);
        EXPECT_EQ(screen_->focused(), m.to);
        EXPECT_EQ(screen_->focus_frame()->position(), screen_->robe_cell(m.to)->position());
    }
    // The table ends at 1, so two steps reach 3, the robe r1.
    tap(Scancode::RIGHT);
    tap(Scancode::RIGHT);
    EXPECT_EQ(screen_->focus_name_key(), "NAME_r1");
    EXPECT_EQ(screen_->focus_rarity_text(), "UI_KHALAT_RARITY_ROYAL");

    tap(Scancode::RETURN);
    EXPECT_EQ(save().equipped_cosmetics(), std::vector<std::string>{"r1"}) << "Enter wears the focused robe";
    EXPECT_TRUE(screen_->marked(3));
    EXPECT_EQ(screen_->focus_rarity_text(), "UI_KHALAT_RARITY_ROYAL \u00B7 UI_EQUIPPED");
    // The pad shares the focus with the keys: it moves on from 3 to 4, the robe s1.
    tap_pad(engine::PadButton::DPAD_RIGHT);
    tap_pad(engine::PadButton::A);
    EXPECT_EQ(save().equipped_cosmetics(), (std::vector<std::string>{"r1", "s1"})) << "so does the pad's A";
    tap_pad(engine::PadButton::A);
    EXPECT_EQ(save().equipped_cosmetics(), std::vector<std::string>{"r1"}) << "and again takes it off";

    click(screen_->robe_cell(6));
    EXPECT_EQ(screen_->focused(), 6) << "a press moves the focus where it wore";
    EXPECT_EQ(screen_->focus_name_key(), "NAME_f2");
    tap_pad(engine::PadButton::B);
    EXPECT_EQ(scene_path(), KhalatReveal::MUSTER_SCENE);
}

TEST_F(KhalatRevealTest, AfterTheRevealTheMusterOpensTheWardrobe) {
    save().grant_cosmetic("t1", "camp");
    // One card, so a single press ends the reveal and empties the pending list; the next opening
    // finds nothing to reveal.
    open_with({THREE_CARDS[0]});
    tap(Scancode::A);
    ASSERT_EQ(scene_path(), KhalatReveal::MAP_SCENE);
    open(KhalatReveal::SCENE);
    ASSERT_NE(reveal(), nullptr);
    EXPECT_EQ(reveal()->mode(), KhalatReveal::Mode::BROWSE);
    EXPECT_EQ(reveal()->owned(), std::vector<std::string>{"t1"});
    EXPECT_FALSE(reveal()->empty_shown());
}

TEST_F(KhalatRevealTest, WithoutARobeTheWardrobeSaysSoAndBackStillWorks) {
    Khalat::reset_for_tests();
    // Replaces the good file from SetUp. The text can't be parsed and the save owns nothing, so
    // the screen has to open with an empty list.
    data->put("data/khalat.json", std::string("not json"));
    KhalatReveal* screen_ = open_with({});
    EXPECT_TRUE(screen_->owned().empty());
    EXPECT_TRUE(screen_->empty_shown());
    click(screen_->back_button());
    EXPECT_EQ(scene_path(), KhalatReveal::MUSTER_SCENE);
}
