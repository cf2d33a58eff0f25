// The application info document, "/common/app_info.rson" under the data root: the program's
// version text, the engine library's version text and the net-play version id, which peers of
// an online match compare.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tools/writers/document_writer.h"

// Where the program reads the document, as a virtual path under the data root.
constexpr char16_t APP_INFO_PATH[] = u"/common/app_info.rson";

struct AppInfo {
    std::u16string version;            // key "version"
    std::u16string kqlibVersion;       // key "version_kqlib"
    std::int32_t netPlayVersionId = 0; // key "netPlayVersionId"
};

// The document's tree: a table of exactly the three keys. Null when heap 0 cannot hold it.
RVariant appInfoTree(const AppInfo& info);
// The tree encoded; null when the tree or its encoding cannot be made.
RRef<RMemBlock> writeAppInfoDocument(const AppInfo& info, DocumentForm form);
