// Objects are found by id in a table of pages, a page let go once all of it is gone. However
// objects come and go, a live one is found by its id and a gone one never is.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"

using namespace engine;

namespace {
struct Thing : Object {};
}  // namespace

TEST(Object, LiveObjectsAreFoundAndGoneOnesNeverAreAcrossPages) {
    const size_t live_before = Object::live_count();
    struct Row {
        const char* name;
        int count;
        int keep_every;  // every n-th object is kept to the end; the others go at once
    };
    const Row rows[] = {
        {"a few, all gone", 10, 0},
        {"pages' worth, all gone as made", 5000, 0},
        {"pages' worth, one in a thousand kept", 5000, 1000},
        {"pages' worth, every other kept", 3000, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::unique_ptr<Thing>> kept;
        std::vector<ObjectId> gone;
        ObjectId last = 0;
        for (int i = 0; i < r.count; ++i) {
            auto t = std::make_unique<Thing>();
            EXPECT_GT(t->object_id(), last);  // handed out in order, never again
            last = t->object_id();
            EXPECT_EQ(Object::from_id(last), t.get());
            if (r.keep_every > 0 && i % r.keep_every == 0)
                kept.push_back(std::move(t));
            else
                gone.push_back(last);
        }
        for (ObjectId id : gone) EXPECT_EQ(Object::from_id(id), nullptr);
        for (const auto& t : kept) EXPECT_EQ(Object::from_id(t->object_id()), t.get());
        EXPECT_EQ(Object::live_count(), live_before + kept.size());
        std::vector<ObjectId> kept_ids;
        for (const auto& t : kept) kept_ids.push_back(t->object_id());
        kept.clear();
        for (ObjectId id : kept_ids) EXPECT_EQ(Object::from_id(id), nullptr);
    }
    EXPECT_EQ(Object::from_id(0), nullptr);
    EXPECT_EQ(Object::from_id(~ObjectId(0)), nullptr);  // never handed out
    EXPECT_EQ(Object::live_count(), live_before);
}

TEST(Object, AReferenceToAnObjectBeingTakenApartNoLongerSeesItsOwnClass) {
    // A base's destructor runs after the class's own: a reference to that class is gone by then.
    struct Base : Object {
        std::function<void()> on_destroy;
        ~Base() override {
            if (on_destroy) on_destroy();
        }
    };
    struct Derived : Base {};
    auto d = std::make_unique<Derived>();
    Ref<Derived> as_derived(d.get());
    Ref<Base> as_base(d.get());
    EXPECT_EQ(as_derived.get(), d.get());
    bool derived_seen = true, base_seen = false;
    d->on_destroy = [&] {
        derived_seen = as_derived.get() != nullptr;
        base_seen = as_base.get() != nullptr;
    };
    d.reset();
    EXPECT_FALSE(derived_seen);
    EXPECT_TRUE(base_seen);
    EXPECT_FALSE(as_base.is_valid());
}
