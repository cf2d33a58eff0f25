// Bottom-up merge sort of draw-list entries.
#include "engine/scene/draw_sort.h"

#include <algorithm>
#include <utility>

namespace {

// The runs the merge passes start from: short enough that an insertion sort beats merging,
// and on a list nearly sorted from the last frame each holds only a few entries out of place.
constexpr std::size_t BASE_RUN = 16;

void insertionSort(RDrawSortEntry* first, RDrawSortEntry* last) {
    for (RDrawSortEntry* i = first + 1; i < last; ++i) {
        if (!drawsBefore(*i, i[-1]))
            continue;
        const RDrawSortEntry moving = *i;
        RDrawSortEntry* j = i;
        do {
            *j = j[-1];
            --j;
        } while (j > first && drawsBefore(moving, j[-1]));
        *j = moving;
    }
}

void mergeRuns(const RDrawSortEntry* from, RDrawSortEntry* to, std::size_t lo, std::size_t mid,
               std::size_t hi) {
    if (mid >= hi || !drawsBefore(from[mid], from[mid - 1])) {
        std::copy(from + lo, from + hi, to + lo);
        return;
    }
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi)
        to[k++] = drawsBefore(from[j], from[i]) ? from[j++] : from[i++];
    to = std::copy(from + i, from + mid, to + k);
    std::copy(from + j, from + hi, to);
}

// Insertion sort of the whole list while it moves at most budget entries in all: true when the
// list is then in order. Otherwise it stops early, the entries still a permutation of the
// input (the list up to where it stopped is in order).
bool insertionSortWithin(RDrawSortEntry* entries, std::size_t count, std::size_t budget) {
    for (std::size_t i = 1; i < count; ++i) {
        if (!drawsBefore(entries[i], entries[i - 1]))
            continue;
        const RDrawSortEntry moving = entries[i];
        std::size_t j = i;
        do {
            if (budget == 0) {
                entries[j] = moving;
                return false;
            }
            --budget;
            entries[j] = entries[j - 1];
            --j;
        } while (j > 0 && drawsBefore(moving, entries[j - 1]));
        entries[j] = moving;
    }
    return true;
}

} // namespace

void sortDrawEntries(RDrawSortEntry* entries, RDrawSortEntry* scratch, std::size_t count) {
    // A list nearly in order from the last frame is put right in place; one that needs more
    // moves than it has entries goes through the merge passes.
    if (count < 2 || insertionSortWithin(entries, count, count))
        return;
    for (std::size_t lo = 0; lo < count; lo += BASE_RUN)
        insertionSort(entries + lo, entries + std::min(lo + BASE_RUN, count));
    RDrawSortEntry* from = entries;
    RDrawSortEntry* to = scratch;
    for (std::size_t width = BASE_RUN; width < count; width *= 2) {
        for (std::size_t lo = 0; lo < count; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, count);
            const std::size_t hi = std::min(lo + 2 * width, count);
            mergeRuns(from, to, lo, mid, hi);
        }
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + count, entries);
}
