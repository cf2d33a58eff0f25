// The global list that each behaviour family keeps: doubly linked, newest first, with a count.
// A pass walks it from the head; the link it will visit next is remembered in the list, so a
// behaviour may destroy itself, or any other behaviour, while it runs. Main thread only.
#pragma once

#include <cstdint>

// What a behaviour carries to sit in a BehaviorList.
template <class Behavior> struct BehaviorLinks {
    Behavior* next = nullptr;
    Behavior* previous = nullptr;
    bool linked = false;
};

// Behavior has a public member `links` of type BehaviorLinks<Behavior>.
template <class Behavior> class BehaviorList {
public:
    // Inserts at the head; a behaviour already linked (or null) is left as it is.
    void link(Behavior* behavior) {
        if (!behavior || behavior->links.linked)
            return;
        behavior->links.next = m_head;
        behavior->links.previous = nullptr;
        if (m_head)
            m_head->links.previous = behavior;
        m_head = behavior;
        behavior->links.linked = true;
        ++m_count;
    }

    // Takes a linked behaviour out (the behaviours' destructors call it).
    void unlink(Behavior* behavior) {
        if (!behavior->links.linked)
            return;
        if (m_visitNext == behavior)
            m_visitNext = behavior->links.next;
        if (behavior->links.previous)
            behavior->links.previous->links.next = behavior->links.next;
        else
            m_head = behavior->links.next;
        if (behavior->links.next)
            behavior->links.next->links.previous = behavior->links.previous;
        behavior->links = BehaviorLinks<Behavior>{};
        --m_count;
    }

    // Calls visit on every behaviour from head to tail; visit may delete any behaviour, and one
    // linked meanwhile (at the head) waits for the next pass. Passes do not nest.
    template <class Visit> void forEach(const Visit& visit) {
        for (Behavior* behavior = m_head; behavior; behavior = m_visitNext) {
            m_visitNext = behavior->links.next;
            visit(*behavior);
        }
        m_visitNext = nullptr;
    }

    void deleteAll() {
        while (m_head)
            delete m_head;
    }

    Behavior* head() const { return m_head; }
    std::int32_t count() const { return m_count; }

private:
    Behavior* m_head = nullptr;
    Behavior* m_visitNext = nullptr;
    std::int32_t m_count = 0;
};
