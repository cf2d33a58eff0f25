// kqtool ssanim: a part-animation file (.bin) checked with the layer's own reader and printed as
// its animations (frame count, frame rate), parts (name, picture key, hidden mark, colour mode)
// and, with --frames, every frame's draw records, so that modders can check their files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "ssanim", FILE and optionally "--frames". Answers 0 when the file passes the
// reader's checks, 1 with the failed check on err when it does not or cannot be read.
int runSsanimCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);
