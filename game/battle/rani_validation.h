// The one check of loaded .rani bytes before anything reads them: the header against the loaded
// size, the table heads, the anime table with every frame table, and the palette tables.
#pragma once

#include <cstdint>
#include <string>

// True when the first size bytes at data (a whole loaded file) can be read by the loader's
// queries: a header whose loaded size (offset 8) is at least 128 and at most size; the page,
// part, cell and anime table heads inside the loaded size; a cell stride of at least 16 and a
// largest part count of at most 16384; the anime table with count entries and, for each anime
// with frames, its frame table (2 or 8 bytes a frame); and each palette table given, with a
// stride of at least 1024 bytes (512 when the normalised format is 120) and its count of
// palettes. Page, part and cell numbers are not checked here: the tables have no counts, so
// each is checked where it is used. On failure, failure (when given) receives one line naming
// the table, the entry and the limit.
bool validateRaniData(const std::uint8_t* data, std::uint32_t size, std::string* failure);
