// The files of the generated content tree: each is named by its virtual path under the data
// root and made by one writer. A new kind of content adds its entry to the list.
#pragma once

#include <span>

#include "engine/core/mem_block.h"
#include "tools/writers/app_info_writer.h"

struct ContentFile {
    const char16_t* path;      // virtual path under the data root: "/common/app_info.rson"
    RRef<RMemBlock> (*make)(); // the file's bytes, the same on every run; null on failure
};

// Every file the generator writes, in the order it writes them.
std::span<const ContentFile> contentFiles();

// What the application info document holds for this build.
AppInfo gameAppInfo();
