// The match screens' game-mode factory: the classes the screens build, and for every other id
// the application's own factory. The program and the test fixtures install it.
#pragma once

#include <cstdint>

struct GameAppFactory;
class LGameMode;

// As gameModeFactory, with the screens' classes in place of the placeholders.
LGameMode* screensGameModeFactory(int operation, std::int32_t id);
// True when the screens make a class of their own for the id (not the application's
// placeholder): the built-in screens and those registered below.
bool screensMakeMode(std::int32_t id);
// Makes the factory create the id's mode with make (a screen built apart, or a test's); null
// withdraws it. Ids outside 0..49 are ignored.
void registerScreenMode(std::int32_t id, LGameMode* (*make)());
// The application factory with the screens' game modes.
GameAppFactory withMatchScreens(GameAppFactory factory);
// Installs the dialog sub-mode as the opener of the application's message dialogs.
void installScreenServices();
