#include "engine/core/object.hpp"

#include <unordered_map>

namespace engine {

namespace {
ObjectId g_next_id = 1;
std::unordered_map<ObjectId, Object*>& registry() {
    static std::unordered_map<ObjectId, Object*> map;
    return map;
}
}  // namespace

Object::Object() : _object_id(g_next_id++) { registry().emplace(_object_id, this); }

Object::~Object() { registry().erase(_object_id); }

Object* Object::from_id(ObjectId id) {
    if (id == 0) return nullptr;
    auto& map = registry();
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

size_t Object::live_count() { return registry().size(); }

}  // namespace engine
