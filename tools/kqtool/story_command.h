// kqtool story: runs a story script on the real machine and story commands over a host that
// traces what the commands ask of the game, for writers of story scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

extern const char* const STORY_USAGE;

// arguments: "story", SCRIPT, [--root FOLDER] [--pick N,...] [--skip] [--ticks N]. Compiles
// the script (its path and every jump target taken under FOLDER, by default the script's
// folder), starts it at tick 0 and runs one tick after another, printing one line per command,
// host call, script jump and pick ("tick 3 addChoice 1 Go_left"). A shown choice list is
// answered at the end of its tick with the next pick (1 once they run out); any other wait ends
// at the end of the tick. Exit 0 when the machine is idle, 2 for compile errors (diagnostics on
// err) or bad arguments, 3 at the tick limit (600).
int runStoryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
