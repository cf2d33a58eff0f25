/*
 * Both movies go through one helper that has the WebM writer encode them and copies the bytes into
 * a heap block, so they differ only in their length in seconds.
 */
#include "tools/content/movie_content.h"

#include <cstring>

#include "tools/writers/movie_writer.h"

namespace {

RRef<RMemBlock> movieBlock(int seconds) {
    MovieRecipe recipe;
    recipe.frames = 30 * seconds;
    recipe.audioSeconds = float(seconds);
    recipe.audioSampleRate = 22050;
    const MovieBytes bytes = writeWebmMovie(recipe);
    // An empty result becomes null, as does a failed block creation below.
    if (bytes.empty())
        return nullptr;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
    if (block)
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

} // namespace

RRef<RMemBlock> makeTestMovie() {
    return movieBlock(1);
}

RRef<RMemBlock> makeEndingMovie() {
    return movieBlock(2);
}
