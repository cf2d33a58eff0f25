// The application's side of battle code: what battle code reads above it (the game state's
// lock word, the battle camera) and the making of the battle singletons without initialisation.
#pragma once

// Installs the entries; each answers its default while the application or the manager it
// reads is missing. The application's constructor calls it.
void installBattleAppAccess();
