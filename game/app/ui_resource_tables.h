// The two fixed tables through which screens address their UI resources by id: the sprite-sheet
// definitions (UI anime ids 0..62) and the part-animation files (ids 0..46). A flagged row is
// pinned from the start-up preload to shutdown.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/mem_block.h"

struct UiAnimeRow {
    const char16_t* path; // a sprite-sheet definition, ".rson" or ".json"
    bool pinData;         // keep the loaded sheet
    bool pinFile;         // keep only the raw file (no row of the shipped table)
};

struct SsDataRow {
    const char16_t* path; // a binary part-animation file; its sheet shares folder and stem
    bool pin;
};

std::span<const UiAnimeRow> uiAnimeTable();
std::span<const SsDataRow> ssDataTable();

// The application's standard reader of UI resource files: the whole file on heap 0, from data
// root 2 when it is there, else from root 1; null when neither has it.
RRef<RMemBlock> readUiResourceFile(std::u16string_view path);
