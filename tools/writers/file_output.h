// Saving a finished block as a host file. The bytes go through the engine's replacement write
// (RFile with the create bit): a temporary beside the target, synced, then renamed over it, so
// a failed or interrupted save leaves the old file whole, or no file where there was none, and
// never part of the new one. Needs a started file system (see WriterRuntime): its thread
// performs the writes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/mem_block.h"

// Saves every byte of block as the file at path (absolute, or relative to the current folder),
// whose folder must exist. FILE_ERROR_NONE, or the file error code of the step that failed:
// FILE_ERROR_NOT_FOUND for a missing folder, FILE_ERROR_DISK_FULL for a full disk,
// FILE_ERROR_OTHER for a null block, a folder under the name or any other failure.
std::int32_t saveBlockToFile(const std::filesystem::path& path, const RRef<RMemBlock>& block);

// A few words for a file error code, for messages: "not found", "disk full", ...
const char* fileErrorText(std::int32_t code);
