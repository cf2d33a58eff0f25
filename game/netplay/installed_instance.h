// One process-wide instance that its owner installs, handing over ownership, and destroys.
#pragma once

#include <atomic>

template <class T> class InstalledInstance {
public:
    T* get() const { return m_instance.load(); }
    // Takes ownership of instance; a different one installed before is deleted.
    void install(T* instance) {
        T* previous = m_instance.exchange(instance);
        if (previous != instance)
            delete previous;
    }
    // Deletes the instance and clears it; nothing without one.
    void destroy() { delete m_instance.exchange(nullptr); }

private:
    std::atomic<T*> m_instance{nullptr};
};
