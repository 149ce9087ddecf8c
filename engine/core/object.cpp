#include "engine/core/object.hpp"

#include <memory>
#include <vector>

namespace engine {

namespace {
// Ids are handed out in order and never reused, so the live objects sit in a table by id:
// pages of consecutive ids, each dropped once every object in it is gone and no id of it is
// left to hand out. A lookup is two loads, with no hashing.
constexpr ObjectId PAGE_BITS = 10;
constexpr ObjectId PAGE_SIZE = ObjectId(1) << PAGE_BITS;

struct Page {
    Object* slots[PAGE_SIZE] = {};
    size_t live = 0;
};

struct Registry {
    ObjectId next_id = 1;
    size_t live = 0;
    std::vector<std::unique_ptr<Page>> pages;
};

Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = registry();
    _object_id = r.next_id++;
    const size_t page = static_cast<size_t>(_object_id >> PAGE_BITS);
    if (page >= r.pages.size()) r.pages.resize(page + 1);
    if (!r.pages[page]) {
        r.pages[page] = std::make_unique<Page>();
        // The page before is done handing out ids: dropped if nothing of it lives on.
        if (page > 0 && r.pages[page - 1] && r.pages[page - 1]->live == 0) r.pages[page - 1].reset();
    }
    Page& p = *r.pages[page];
    p.slots[_object_id & (PAGE_SIZE - 1)] = this;
    ++p.live;
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    const size_t page = static_cast<size_t>(_object_id >> PAGE_BITS);
    Page& p = *r.pages[page];
    p.slots[_object_id & (PAGE_SIZE - 1)] = nullptr;
    --r.live;
    if (--p.live == 0 && page != static_cast<size_t>(r.next_id >> PAGE_BITS)) r.pages[page].reset();
}

Object* Object::from_id(ObjectId id) {
    const Registry& r = registry();
    const size_t page = static_cast<size_t>(id >> PAGE_BITS);
    if (page >= r.pages.size() || !r.pages[page]) return nullptr;
    return r.pages[page]->slots[id & (PAGE_SIZE - 1)];  // id 0 is never handed out: its slot stays empty
}

size_t Object::live_count() { return registry().live; }

}  // namespace engine
