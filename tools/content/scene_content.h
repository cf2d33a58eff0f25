// The generated 3D scenes: small stage and effect scenes as ".rscn" archives, each holding its
// "/index.rxscene" exchange scene with the models and pictures it names, and one stage
// background as a binary scene index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "game/characters/shots/oswen.h"
#include "tools/content/content_files.h"

// "/spec_win/map/m0100.rscn": a stage with a ground model, a drifting dust emitter and a
// distortion haze.
RRef<RMemBlock> makeStageScene();
// "/spec_win/map/m0100.anime.json": the stage's scene-node animation ("SceneAnimeDef", version
// 100): the ground's texture scrolls and its colour pulses, the dust drifts.
RRef<RMemBlock> makeStageAnime();
// "/spec_win/map/m0100_bg.bin": a stage background as a binary scene index, one group of a
// textured floor and a vertex-coloured back wall.
RRef<RMemBlock> makeStageBackgroundIndex();
// "/spec_win/effect/eff_dash_ashi.rscn": the dash dust puff, a short burst of model particles
// and sparks.
RRef<RMemBlock> makeDashEffectScene();

// The battle HUD's four screen-effect scenes under "/spec_win/effect/" (the force levels' three,
// then the one shown with the HUD), and each one's archive by that order.
std::vector<std::u16string> screenEffectScenePaths();
RRef<RMemBlock> makeScreenEffectScene(std::size_t index);

// The effects whose scenes Oswen's arrows carry, show at their ends and leave on the ground
// (FIRST_ARROW_EFFECT to LAST_ARROW_EFFECT), each written at its effect table path.
std::vector<std::int32_t> arrowEffectSceneIds();

// Adds the scene files to the content list.
void appendSceneFiles(std::vector<ContentFile>& files);
