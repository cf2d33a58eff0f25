// The one check of .rbox bytes before anything reads them: every table, record, track and
// payload that a look-up or a decode can reach lies inside the block.
#pragma once

#include <cstdint>
#include <string>

// True when the size bytes at data can be read by the box data's look-ups and decoders without
// any further check: the header; each table's extent from its count (anime index 4 + 2 * count
// with ids strictly ascending, record offsets 4 * count, track offsets 4 * (highest track + 1),
// payload offsets 4 * (highest payload + 1), box table 4 + 24 * count); every anime record with
// its track list; every track one of a record's first ten slots names, with its key list; and
// for every (track kind, payload) pair those keys name, the payload head and the body that the
// kind reads (box list 2 + 2 * count, attack record to payload byte 48, a frame event's values
// by its event kind; an empty key's body is never read). Out-of-range track, payload and box
// numbers are not faults: the look-ups treat them as absent. On failure, failure (when given)
// receives one line naming the table, the entry and the limit that was passed.
bool validateRboxBlock(const std::uint8_t* data, std::uint32_t size, std::string* failure);
