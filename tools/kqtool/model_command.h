// kqtool model: a model or scene file read through the engine's loaders without a window,
// printed as its node tree with each mesh's vertex, triangle and material counts and bounds.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "model", IN. The reader by IN's lower-cased extension: ".obj" (with its material
// library), ".lwo", ".rmdl", ".rxmodel" through the model loader, ".rxscene" and ".rscn"
// through the scene loader, anything else as a binary scene index. Answers 0 when the file
// loaded whole, 1 when it was refused or a part of it failed to build.
int runModelCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
