// The story stage, camera and trophy commands: a 3D stage loaded behind the pictures, the
// story camera pointed and glided over it, and the trophies a scene awards.
#pragma once

#include <cstdint>

class TatVM;

std::int32_t storyStageInit(TatVM& vm);
// A key without a scene ("-") or that names no row loads nothing.
std::int32_t storyStageLoad(TatVM& vm);
std::int32_t storyStgCameraInit(TatVM& vm);
std::int32_t storyStgCameraPos2D(TatVM& vm);
std::int32_t storyStgCameraMove2D(TatVM& vm);
std::int32_t storyUnlockTrophy(TatVM& vm);
