// The game application as the program runs it: the start-up report, the step and frame limits
// and the screenshot at exit.
#pragma once

#include <memory>
#include <string>

#include "game/main/program_options.h"

struct InputScript;

class RAppBase;

// The application the program entry creates, reading the limits and the screenshot path from
// options, which must outlive the run.
void setProgramAppOptions(const ProgramOptions& options);

// The program entry's creation hook: a new application for the options set last.
std::unique_ptr<RAppBase> createProgramApp();

// Whether the screenshot asked for could not be saved at exit.
bool programScreenshotFailed();

// The input script of a scripted run (null for none), parsed before the run; it must outlive
// the run.
void setProgramAppScript(const InputScript* script);
// A scripted run that failed (it missed its quit, or a shot could not be saved): the exit code
// and the message; 0 when it did not fail.
int programScriptedRunExit(std::string& message);
