// kqtool: packs folders into memfs archives, lists and unpacks them, converts data documents
// between JSON text and RSON, decodes image files into PNG, sound files into 16-bit PCM WAVE
// and movie frames into PNG, renders bitmap fonts, converts save files to JSON and back and
// prints the node trees of models and scenes.
// Used by tests, the build and content makers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/mem_block.h"
#include "engine/core/variant.h"

// Runs one command (arguments without the program name); answers the exit code. Messages go
// to out and errors to err.
int runKqtool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Where unpack writes the archive entry named key, relative to the output folder: the key's
// path without its root, normalised; empty when that names nothing, climbs out of the folder or
// holds a zero unit.
std::filesystem::path unpackRelativePath(const std::u16string& key);

// A command's input file read whole into a new block of the heap, aligned as given. Null,
// with problem naming the path, when it is not a readable regular file (missing, a folder, a
// FIFO, a device, unreadable: kq::platform::nativeInputProblem's lines; nothing blocks), is
// larger than limit bytes, or the heap has no room.
RRef<RMemBlock> readHostInput(const std::filesystem::path& path, std::uint32_t alignment,
                              int heapId, std::uint64_t limit, std::string& problem);
// Why path cannot be a command's output folder: empty when it is a folder or nothing is there
// (the command makes it); the line naming the path otherwise.
std::string outputFolderProblem(const std::filesystem::path& path);

// The image files the tool writes, told by the name's extension (any case): ".png", ".rtex"
// or ".rtx"; NONE for any other name.
enum class ImageFileKind { NONE, PNG, RTEX };
ImageFileKind imageFileKindOf(const std::filesystem::path& path);

// Saves a host file through the engine's crash-safe write (tools/writers' saveBlockToFile): a
// new temporary beside the path, written to its end and synced, then renamed over it, so a
// failed or interrupted run never leaves part of a file under the name. False when any step
// fails; the old file then stays whole. Needs the runtime runKqtool starts.
bool writeHostFile(const std::filesystem::path& path, const void* bytes, std::size_t size);
bool writeHostFile(const std::filesystem::path& path, const RRef<RMemBlock>& block);

// A memfs archive opened for reading: its bytes, its document and, when it has one, its body
// (the ".membody" file beside it).
struct OpenArchive {
    RRef<RMemBlock> bytes;
    RVariant root;
    RFile body;
};
// False, with the line naming the problem written to err, when the file cannot be read or is
// no memfs archive, or its body cannot be opened.
bool openArchive(const std::filesystem::path& path, OpenArchive& archive, std::ostream& err);
// The archive's entry paths, sorted.
std::vector<std::u16string> archivePaths(const OpenArchive& archive);
