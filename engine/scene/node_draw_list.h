// The flat list of nodes a world draws: filled by the collect pass, sorted and walked by the
// draw pass. It holds plain pointers; the world rebuilds it whenever its tree changes.
#pragma once

#include <cstddef>

class RNode;

class RNodeDrawList {
public:
    static constexpr std::size_t CAPACITY = 4096;

    // The storage comes from heap 0; without it the list holds nothing.
    RNodeDrawList();
    ~RNodeDrawList();
    RNodeDrawList(const RNodeDrawList&) = delete;
    RNodeDrawList& operator=(const RNodeDrawList&) = delete;

    bool hasStorage() const { return m_entries != nullptr; }
    // False, listing nothing, once CAPACITY entries are held (or without storage).
    bool append(RNode* node);
    void clear() { m_count = 0; }
    std::size_t count() const { return m_count; }
    // Entry i, i < count().
    RNode* at(std::size_t i) const { return m_entries[i]; }
    RNode** data() { return m_entries; }

private:
    RNode** m_entries = nullptr;
    std::size_t m_count = 0;
};
