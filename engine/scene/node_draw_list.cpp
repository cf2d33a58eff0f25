// The world's draw list over a fixed heap-0 array.
#include "engine/scene/node_draw_list.h"

#include "engine/core/heap_table.h"

RNodeDrawList::RNodeDrawList()
    : m_entries(static_cast<RNode**>(
          heapAlloc(MAIN_HEAP_ID, CAPACITY * sizeof(RNode*), alignof(RNode*)))) {}

RNodeDrawList::~RNodeDrawList() {
    if (m_entries)
        heapFree(MAIN_HEAP_ID, m_entries);
}

bool RNodeDrawList::append(RNode* node) {
    // A refused append leaves the count as it was: entries 0..4095 fill, and the 4097th call gets
    // false. The pointer is stored unchecked, null included.
    if (!m_entries || m_count >= CAPACITY)
        return false;
    m_entries[m_count++] = node;
    return true;
}
