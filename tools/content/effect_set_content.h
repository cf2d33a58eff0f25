// The generated shared effect set: the super-move effect picture set of character asset 25 as a
// small .rani with its .rbox, at the paths the character asset table names, so the program's
// start-up loads it into the character cache.
#pragma once

#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"

// Five animes (0..4) of 8-bit palette cells on one 64 x 64 page.
RRef<RMemBlock> makeSharedEffectSetAnimation();
// The box data of the same five animes: one hurt box each, and an attack box for 3 and 4.
RRef<RMemBlock> makeSharedEffectSetBoxes();

// Adds both files to the content list.
void appendEffectSetFiles(std::vector<ContentFile>& files);
