// The movies of the movie table: short WebM files with a VP8 picture and a Vorbis track, small
// enough to write on every build.
#pragma once

#include "engine/core/mem_block.h"

// "/spec_win/movie/test.webm": one second of frames counting through greys, with a tone.
RRef<RMemBlock> makeTestMovie();
// "/spec_win/movie/vxcs_endrool.webm": the ending, two seconds of the same.
RRef<RMemBlock> makeEndingMovie();
