// The script archives of the two text languages ("/script_tat/jp.memfs", "/script_tat/en.memfs"):
// the story scenes the attract mode plays, each character's ending scene and the staff credits,
// as short story-script sources under the paths the story ladder names.
#pragma once

#include "engine/core/mem_block.h"

RRef<RMemBlock> makeScriptArchive();
