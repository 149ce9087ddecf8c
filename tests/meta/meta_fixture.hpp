#pragma once
// The world of a progression-rules test: a per-user folder with a fresh save (installed as
// the save service), a packaged data folder of its own for fixture catalogues, and the event
// bus with a record of what the rules announced.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "meta/packaged_data.hpp"
#include "services/events.hpp"
#include "services/save_fixture.hpp"
#include "services/service_slot.hpp"

class MetaFixture : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        data = std::make_unique<test_support::PackagedData>();
        _save = std::make_unique<ScopedService<SaveService>>();
        _events = std::make_unique<ScopedService<Events>>();
        Events& bus = **_events;
        bus.darics_awarded.connect(
            [this](int amount, JsonValue breakdown) { awarded.emplace_back(amount, breakdown); });
        bus.upgrade_bought.connect([this](std::string hero, std::string node) { bought.emplace_back(hero, node); });
        bus.perk_unlocked.connect([this](std::string id) { unlocked.push_back(id); });
        bus.khalat_dropped.connect([this](std::string id, std::string rarity) { dropped.emplace_back(id, rarity); });
        save().changed.connect([this](std::string section) { marks.push_back(section); });
    }
    void TearDown() override {
        _events.reset();
        _save.reset();
        data.reset();
        SaveFixture::TearDown();
    }

public:
    SaveService& save() { return **_save; }

    std::unique_ptr<test_support::PackagedData> data;
    std::vector<std::pair<int, JsonValue>> awarded;
    std::vector<std::pair<std::string, std::string>> bought;
    std::vector<std::string> unlocked;
    std::vector<std::pair<std::string, std::string>> dropped;
    std::vector<std::string> marks;  // sections the save announced as changed

private:
    std::unique_ptr<ScopedService<SaveService>> _save;
    std::unique_ptr<ScopedService<Events>> _events;
};
