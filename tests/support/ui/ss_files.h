// Part-animation files for the interface tests, made by the project's writers: a file from a
// description (ss_writer), a sprite sheet whose rows stand for the file's animations and whose
// frame k names the page of picture key k (anime_sheet) with its pages made in memory, a source
// of table entries, a catcher of the layer's log lines, and the check that a file reads back to
// its description.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/render/texture.h"
#include "game/ui/anime_data.h"
#include "game/ui/ss_data.h"
#include "game/ui/ss_layer.h"
#include "tools/writers/ss_data_writer.h"

// The file's bytes; a failure of the test when the writer refuses it.
RRef<RMemBlock> ssFileBytes(const ss_writer::File& file);

// A sheet of `rows` rows in which frame k of every row names page pageOfKey[k] (its rectangle
// the whole page), with the pages set directly. Loaded from a JSON document.
RRef<LAnimeData> makeKeySheet(std::int32_t rows, const std::vector<std::int32_t>& pageOfKey,
                              const std::vector<RRef<RTexture>>& pages);

// Table entries by index while it lives (installed with setSsDataSource); entries not in
// `entries` have no data. The previous source comes back afterwards.
class SsEntries {
public:
    SsEntries();
    ~SsEntries();
    SsEntries(const SsEntries&) = delete;
    SsEntries& operator=(const SsEntries&) = delete;

    static inline std::map<std::int32_t, RRef<RMemBlock>> entries;

private:
    static RRef<RMemBlock> read(std::int32_t tableIndex);
    SsDataSource m_previous;
};

// The layer's log lines while it lives.
class SsLogLines {
public:
    SsLogLines();
    ~SsLogLines();
    SsLogLines(const SsLogLines&) = delete;
    SsLogLines& operator=(const SsLogLines&) = delete;

    static inline std::vector<std::string> lines;

private:
    static void append(const std::string& line) { lines.push_back(line); }
    SsLayerLog m_previous;
};

// Every animation, part, frame and record of the checked file equals the description's.
::testing::AssertionResult readsBackAs(const SsDataFile& read, const ss_writer::File& written);
