// kqtool: packs folders into memfs archives, lists and unpacks them, converts data documents
// between JSON text and RSON, decodes image files into PNG, sound files into 16-bit PCM WAVE
// and movie frames into PNG, renders bitmap fonts, converts save files to JSON and back and
// prints the node trees of models and scenes.
// Used by tests, the build and content makers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

// Runs one command (arguments without the program name); answers the exit code. Messages go
// to out and errors to err.
int runKqtool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Where unpack writes the archive entry named key, relative to the output folder: the key's
// path without its root, normalised; empty when that names nothing, climbs out of the folder or
// holds a zero unit.
std::filesystem::path unpackRelativePath(const std::u16string& key);

// Saves a host file through the engine's crash-safe write (tools/writers' saveBlockToFile): a
// new temporary beside the path, written to its end and synced, then renamed over it, so a
// failed or interrupted run never leaves part of a file under the name. False when any step
// fails; the old file then stays whole. Needs the runtime runKqtool starts.
bool writeHostFile(const std::filesystem::path& path, const void* bytes, std::size_t size);
bool writeHostFile(const std::filesystem::path& path, const RRef<RMemBlock>& block);
