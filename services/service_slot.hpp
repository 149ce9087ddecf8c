#pragma once
// The one instance of a global service that the rest of the game reaches through the
// service's instance(). app/main.cpp installs each service as it creates it (through
// Services) and clears it before tearing it down; a test installs its own for its scope.
#include <cassert>
#include <memory>
#include <utility>

template <typename T>
class ServiceSlot {
public:
    // The installed service, or null before start-up and in tests that installed none.
    static T* get() { return _current; }
    // Installs `service` (null to clear); the caller keeps ownership.
    static void install(T* service) { _current = service; }

private:
    static inline T* _current = nullptr;
};

// Owns a service and installs it while it lives, restoring the one installed before:
//     ScopedService<Events> events;      // Events::instance() is events.get() until the scope ends
template <typename T>
class ScopedService {
public:
    template <typename... A>
    explicit ScopedService(A&&... args)
        : _service(std::make_unique<T>(std::forward<A>(args)...)), _previous(ServiceSlot<T>::get()) {
        ServiceSlot<T>::install(_service.get());
    }
    ~ScopedService() {
        assert(ServiceSlot<T>::get() == _service.get() && "scoped services end in reverse order");
        ServiceSlot<T>::install(_previous);
    }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    T* get() const { return _service.get(); }
    T* operator->() const { return _service.get(); }
    T& operator*() const { return *_service; }

private:
    std::unique_ptr<T> _service;
    T* _previous;
};
