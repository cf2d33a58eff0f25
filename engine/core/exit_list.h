// The process's exit list: the teardowns that the start-up initialisers register as they give
// each global its starting state, run once at the end of the program's entry in the reverse
// order of their registration, so the last global set up is the first to go. Main thread only.
#pragma once

#include <string>
#include <vector>

// A teardown and the object it acts on.
using ExitTeardown = void (*)(void* context);

// Adds a teardown at the end of the list; name says what goes ("pool RNode").
void registerExitTeardown(std::string name, ExitTeardown teardown, void* context);
// Runs the registered teardowns, last registered first, each once, and empties the list. Each
// is recorded as "exit <name>" in the call log first. A teardown that registers another runs
// that one next.
void runExitList();
// The names of the registered teardowns in registration order.
std::vector<std::string> exitListNames();
