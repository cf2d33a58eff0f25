// The generated fighters: for every character asset with files of its own (ids 1 to 16 and 22;
// 17 to 20 use character 1's) its .rani in each colour file the character asset table names and
// its .rbox, all made from the common motion manifest through the fighter fixture writer. The
// colour files share the cells and differ in their palette.
#pragma once

#include <span>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"
#include "tools/content/fighter_manifest.h"
#include "tools/writers/fighter_figure.h"

struct CharacterAssetRecord;

// Whether colour is the first colour of the row naming its .rani path, so that each file is
// made once, in the colour that names it first (the colours with a file of their own).
bool firstColourOfPath(const CharacterAssetRecord& row, int colour);

// The asset ids whose files the generator writes, in the order it writes them.
std::span<const int> generatedFighterAssets();

// The manifest an asset's files are made from: the common one, until a character unit's own
// manifest is merged into it (mergeFighterManifest). The common manifest for other ids.
const FighterManifest& fighterManifestOf(int assetId);

// The figure's colours of a generated asset in colour 0..15: the character's own in colour 0,
// another palette in each colour with a file of its own.
FigureColours fighterColours(int assetId, int colour);

// The .rani of the asset in a colour (as the asset row's path of that colour names it), or its
// .rbox for colour -1. Null for an asset that is not generated or when a writer fails.
RRef<RMemBlock> makeFighterFile(int assetId, int colour);

// Every generated asset's distinct .rani paths (in colour order), then its .rbox.
void appendFighterFiles(std::vector<ContentFile>& files);
