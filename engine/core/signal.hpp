#pragma once
// Signal<Args...>: listeners called synchronously in connection order.
//
// - connect(owner, fn): the connection dies with its owner object (checked on every emit).
// - Emitting is re-entrant. Listeners may connect, disconnect or free nodes while it runs:
//   listeners connected during an emission are not called in it; a listener disconnected
//   during an emission is not called after its removal.
// - SignalRegistry finds a declared signal by name and argument types ("connect by name if declared").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

struct Connection {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <typename... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // A listener without an owner lives until disconnected or until the signal goes.
    Connection connect(Fn fn) { return add(0, std::move(fn)); }
    // A listener bound to `owner`: it is dropped once the owner has been destroyed.
    Connection connect(const Object* owner, Fn fn) { return add(owner ? owner->object_id() : 0, std::move(fn)); }

    void disconnect(Connection c) {
        for (auto& slot : _slots)
            if (slot->id == c.id) slot->alive = false;
        compact();
    }
    void disconnect_owner(const Object* owner) {
        if (!owner) return;
        for (auto& slot : _slots)
            if (slot->owner == owner->object_id()) slot->alive = false;
        compact();
    }
    void disconnect_all() {
        for (auto& slot : _slots) slot->alive = false;
        compact();
    }
    bool is_connected(Connection c) const {
        for (const auto& slot : _slots)
            if (slot->id == c.id && live(*slot)) return true;
        return false;
    }
    size_t listener_count() const {
        size_t n = 0;
        for (const auto& slot : _slots) n += live(*slot) ? 1 : 0;
        return n;
    }

    void emit(Args... args) {
        const size_t n = _slots.size();  // listeners added during this emission wait for the next
        ++_emitting;
        for (size_t i = 0; i < n; ++i) {
            Slot* slot = _slots[i].get();  // stable: slots are never erased while emitting
            if (live(*slot)) slot->fn(args...);
        }
        --_emitting;
        compact();
    }

private:
    struct Slot {
        uint64_t id;
        ObjectId owner;
        bool alive;
        Fn fn;
    };

    static bool live(const Slot& s) { return s.alive && (s.owner == 0 || Object::is_alive(s.owner)); }

    Connection add(ObjectId owner, Fn fn) {
        static uint64_t next_id = 1;
        uint64_t id = next_id++;
        _slots.push_back(std::make_unique<Slot>(Slot{id, owner, true, std::move(fn)}));
        return Connection{id};
    }

    void compact() {
        if (_emitting > 0) return;
        std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !live(*s); });
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    int _emitting = 0;
};

// Signals declared under names, looked up with their exact argument types.
class SignalRegistry {
public:
    template <typename... Args>
    void declare(std::string name, Signal<Args...>* signal) {
        _entries[std::move(name)] = Entry{std::type_index(typeid(Signal<Args...>)), signal};
    }
    bool has(std::string_view name) const { return _entries.find(std::string(name)) != _entries.end(); }
    // The signal of this name when declared with exactly these argument types, else null.
    template <typename... Args>
    Signal<Args...>* find(std::string_view name) const {
        auto it = _entries.find(std::string(name));
        if (it == _entries.end() || it->second.type != std::type_index(typeid(Signal<Args...>))) return nullptr;
        return static_cast<Signal<Args...>*>(it->second.signal);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : _entries) out.push_back(k);
        return out;
    }
    size_t size() const { return _entries.size(); }

private:
    struct Entry {
        std::type_index type{typeid(void)};
        void* signal = nullptr;
    };
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace engine
