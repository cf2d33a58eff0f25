// One logic step of the battle world after the stage command queue: the object phases, the
// stage background, the collision pass, the post-update and the camera. The battle mode, the
// preview mode, the tests and the headless battle runner all step the world through it.
#pragma once

// Each part is skipped when the application has none of it (the collision pass always runs).
void stepBattleWorld();
