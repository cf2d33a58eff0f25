// Whether the current battle's stage bounds have been taken from its stage-table row. The stage
// set-up sets it; tearing a mode's scene down, the battle mode's finish and the stage preview
// clear it. The stage-map and fighter-creation commands act only while it is set.
#pragma once

extern bool stageBoundsLoaded;
