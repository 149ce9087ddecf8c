#pragma once
// A bounded lock-free queue between exactly one producer thread and one consumer thread
// (the game thread and the audio thread). Items are copied in and out; nothing allocates
// after construction, so the audio thread may use it inside the device callback.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <typename T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "items cross threads by copy");

public:
    // `capacity` is rounded up to a power of two.
    explicit SpscQueue(size_t capacity) {
        size_t n = 1;
        while (n < capacity) n <<= 1;
        _mask = n - 1;
        _items = std::make_unique<T[]>(n);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    size_t capacity() const { return _mask + 1; }

    // Producer: adds all `count` items, made visible to the consumer together, or none when
    // they do not fit (returns false).
    bool push_all(const T* items, size_t count) {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        const size_t head = _head.load(std::memory_order_acquire);
        if (capacity() - (tail - head) < count) return false;
        for (size_t i = 0; i < count; ++i) _items[(tail + i) & _mask] = items[i];
        _tail.store(tail + count, std::memory_order_release);
        return true;
    }
    bool push(const T& item) { return push_all(&item, 1); }

    // Consumer: takes the oldest item; false when the queue is empty.
    bool pop(T& out) {
        const size_t head = _head.load(std::memory_order_relaxed);
        if (head == _tail.load(std::memory_order_acquire)) return false;
        out = _items[head & _mask];
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::unique_ptr<T[]> _items;
    size_t _mask = 0;
    alignas(64) std::atomic<size_t> _head{0};  // next item to read (consumer)
    alignas(64) std::atomic<size_t> _tail{0};  // next free place (producer)
};

}  // namespace engine
