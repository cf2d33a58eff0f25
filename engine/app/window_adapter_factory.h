// The program's real window: the SDL window adapter as the entry's adapter factory, and the
// display's message box. Without a display the program runs headless instead.
#pragma once

#include "engine/app/program_entry.h"

// True when a display can be reached, so a window can be opened.
bool windowSystemAvailable();

// Routes message boxes to the display's dialog (standard error remains the fallback).
void installWindowMessageBox();

// Creates RWglAdapter objects and their windows. With frame capture on, every present keeps
// a copy of the frame (turned on before the window exists, so the first frame is kept too).
ProgramAdapterFactory windowAdapterFactory(bool frameCapture);

// Writes the frame the adapter last kept (see frame capture) as a PNG file at a native path;
// false when the adapter is not a window adapter, kept no frame, or the file can't be written.
bool saveLastFrame(RGraphicApiAdapter* adapter, const std::string& path);
