// The generated picture sets of the character assets that are animation only: the shared effect
// set (asset 25, the super-move effects every fighter draws), the super-move sets 26 to 31,
// the second body of asset 21, which the preload table loads for characters 1 to 4 and 7, and
// the summoned double (asset 33) that character 14 preloads. Each
// is a small .rani per distinct file of its asset row with one .rbox, at the paths the character
// asset table names, so that the program's start-up and every preload entry load them into the
// character cache.
#pragma once

#include <span>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"

// The asset ids with a generated picture set, in the order their files are written.
std::span<const int> generatedPictureSetAssets();

// The .rani of the asset's picture set in file 0 (its colour-0 file) or 1 (its second picture
// set, the colour-6 file, where the row names one), or the .rbox for file -1. Animes 0 to n-1 of
// 8-bit palette cells on one 64 x 64 page, each with one hurt box and, from anime 3 on, an attack
// box; the files of one asset differ in their palette. Null for an asset or file not generated.
RRef<RMemBlock> makePictureSetFile(int assetId, int file);

// Asset 25's two files: five animes (0..4) and the tornado's motion 10.
RRef<RMemBlock> makeSharedEffectSetAnimation();
RRef<RMemBlock> makeSharedEffectSetBoxes();

// Adds every picture set's files to the content list.
void appendEffectSetFiles(std::vector<ContentFile>& files);
