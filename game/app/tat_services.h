// What the script system offers the application's script host: the registration of the story
// commands. The commands themselves come with the story-command set.
#pragma once

class TatVM;

// Registers the story commands as the machine's native functions. Until the commands exist
// this only records the call.
void registerStoryCommands(TatVM& vm);
