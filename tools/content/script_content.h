// The script archives of the two text languages ("/script_tat/jp.memfs", "/script_tat/en.memfs"):
// every scene the story ladders name (prologues, the scenes before fights, endings and
// epilogues) and the staff credits, which the attract mode plays too,
// as short story-script sources under the paths the story ladder names, and the system guide's
// topic documents under their table paths.
#pragma once

#include <string>

#include "engine/core/mem_block.h"

RRef<RMemBlock> makeScriptArchive();
// The source of a ladder prologue at that table path ("/tovan/..._prologue.txt"): the scene the
// archive holds for it.
std::string storyPrologueScene(const std::string& path);
