// kqtool: packs folders into memfs archives, lists and unpacks them, converts data documents
// between JSON text and RSON, and decodes image files into PNG. Used by tests, the build and
// content makers.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command (arguments without the program name); answers the exit code. Messages go
// to out and errors to err.
int runKqtool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
