// A doubly linked list threaded through its elements, with head, tail and count; an element
// derives from RIntrusiveListNode once per list it can be on (told apart by the tag).
#pragma once

#include <cstddef>

template <class T, int Tag = 1> class RIntrusiveListNode {
public:
    T* listNext() const { return m_next; }
    T* listPrevious() const { return m_previous; }
    bool isListed() const { return m_linked; }

private:
    template <class, int> friend class RIntrusiveList;
    T* m_next = nullptr;
    T* m_previous = nullptr;
    bool m_linked = false;
};

template <class T, int Tag = 1> class RIntrusiveList {
    using Node = RIntrusiveListNode<T, Tag>;

public:
    T* head() const { return m_head; }
    T* tail() const { return m_tail; }
    std::size_t size() const { return m_count; }

    // Links element at the head; an element already on the list is left where it is.
    void pushFront(T* element) {
        Node& node = *element;
        if (node.m_linked)
            return;
        node.m_previous = nullptr;
        node.m_next = m_head;
        if (m_head)
            static_cast<Node&>(*m_head).m_previous = element;
        else
            m_tail = element;
        m_head = element;
        node.m_linked = true;
        ++m_count;
    }

    // Links element at the tail; an element already on the list is left where it is.
    void pushBack(T* element) {
        Node& node = *element;
        if (node.m_linked)
            return;
        node.m_next = nullptr;
        node.m_previous = m_tail;
        if (m_tail)
            static_cast<Node&>(*m_tail).m_next = element;
        else
            m_head = element;
        m_tail = element;
        node.m_linked = true;
        ++m_count;
    }

    // Unlinks element; one not on the list is ignored.
    void remove(T* element) {
        Node& node = *element;
        if (!node.m_linked)
            return;
        if (node.m_previous)
            static_cast<Node&>(*node.m_previous).m_next = node.m_next;
        else
            m_head = node.m_next;
        if (node.m_next)
            static_cast<Node&>(*node.m_next).m_previous = node.m_previous;
        else
            m_tail = node.m_previous;
        node.m_next = node.m_previous = nullptr;
        node.m_linked = false;
        --m_count;
    }

    static T* next(T* element) { return static_cast<Node&>(*element).m_next; }

private:
    T* m_head = nullptr;
    T* m_tail = nullptr;
    std::size_t m_count = 0;
};
