// The story jump routine the jump commands and the choice result share.
#pragma once

#include <string>
#include <string_view>

class TatVM;

// Empty path: a jump to a label of the running script. Otherwise the path is normalised and
// resolved through the story host; unless it is already pending it is compiled into the pending
// list (at most 5), and the script jump is requested. A target that does not resolve, compile
// or fit stops the machine at the switch.
void jumpToScriptLabel(TatVM& vm, std::u16string_view path, std::u16string_view label);
// "." and empty parts dropped, ".." taken back, either separator read as '/'; a path that
// climbs above its root gives the empty text.
std::u16string normalizeScriptPath(std::u16string_view path);
