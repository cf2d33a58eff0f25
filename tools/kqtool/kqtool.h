// kqtool: packs folders into memfs archives, lists and unpacks them, converts data documents
// between JSON text and RSON, decodes image files into PNG and renders bitmap fonts. Used by
// tests, the build and content makers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// Runs one command (arguments without the program name); answers the exit code. Messages go
// to out and errors to err.
int runKqtool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Writes a host file aside and renames it over the path, so a failed run never leaves half a
// file under the name; false when either step fails.
bool writeHostFile(const std::filesystem::path& path, const void* bytes, std::size_t size);
