// The generated part-animation files: each manifest's .bin (its sheet and page are among the UI
// sheets, tools/content/ui_sheet_content.h), and the fighters' cut-in pictures as RTEX files.
#pragma once

#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"
#include "tools/content/part_anime_manifest.h"

// The manifest's file as the writer makes it; null when the writer refuses it.
RRef<RMemBlock> makePartAnimeFile(const PartAnimeManifest& manifest);
// The picture: its fill inside a one-pixel outline, with a darker band across its middle.
RRef<RMemBlock> makeCutInPicture(const CutInPicture& picture);

// The battle mode's own pictures (training's damage digits and icons, the demo logo).
std::vector<std::u16string> battlePicturePaths();

// Every manifest's .bin, then every cut-in picture, then the battle mode's pictures.
void appendPartAnimeFiles(std::vector<ContentFile>& files);
