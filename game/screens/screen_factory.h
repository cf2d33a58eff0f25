// The match screens' game-mode factory: the classes the screens build, and for every other id
// the application's own factory. The program and the test fixtures install it.
#pragma once

#include <cstdint>

struct GameAppFactory;
class LGameMode;

// As gameModeFactory, with the screens' classes in place of the placeholders.
LGameMode* screensGameModeFactory(int operation, std::int32_t id);
// The application factory with the screens' game modes.
GameAppFactory withMatchScreens(GameAppFactory factory);
// Installs the dialog sub-mode as the opener of the application's message dialogs.
void installScreenServices();
