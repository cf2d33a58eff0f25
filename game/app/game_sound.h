// The application's side of the game's sound calls: what they read of the game above the
// engine (the attract test, the game state's sides and profiles, the character loader's voice
// banks), installed at initialisation.
#pragma once

#include "engine/media/game_sound.h"

// The accessors over GameApp::instance(): each answers its default while the application or
// the manager it reads is missing.
GameSoundAccess applicationSoundAccess();
// Installs them and sets the sound levels (initSoundLevels).
void initApplicationSound();
