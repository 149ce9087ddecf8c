#pragma once
// Every engine object has an id that is never reused, so a weak reference (Ref<T>) can ask
// "is it still there?" after the object is gone. Single-threaded: the game thread only.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

using ObjectId = uint64_t;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId object_id() const { return _object_id; }

    // The live object with this id, or null once it has been destroyed (or for id 0).
    static Object* from_id(ObjectId id);
    static bool is_alive(ObjectId id) { return from_id(id) != nullptr; }
    static size_t live_count();

private:
    ObjectId _object_id;
};

// A weak reference: holds an id and looks the object up on every use.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : _id(object ? static_cast<const Object*>(object)->object_id() : 0) {}  // NOLINT: implicit by design

    T* get() const {
        Object* o = Object::from_id(_id);
        if (!o) return nullptr;
        // Most references name the object's own class: that needs no search of its bases.
        if (&typeid(*o) == &typeid(T)) return static_cast<T*>(o);
        return dynamic_cast<T*>(o);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    ObjectId id() const { return _id; }
    void reset() { _id = 0; }
    bool operator==(const Ref& o) const { return _id == o._id; }

private:
    ObjectId _id = 0;
};

}  // namespace engine
