// kqtool movie: opens a WebM or IVF movie through the engine's movie player, prints what it
// holds and writes its first frames as PNG files through the player's own conversion.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "movie", the input file, the output folder (made when missing), optionally
// "--frames" N (all frames by default). Writes frame_0000.png, frame_0001.png ... Answers 0 on
// success; 1, with the reader's message, for a file the player refuses or a frame that cannot
// be written; 2 for a bad frame count.
int runMovieCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
