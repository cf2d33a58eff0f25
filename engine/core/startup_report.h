// The short report the program prints after start-up: platform facts and the heaps.
#pragma once

#include <string>

// UTF-8 text, one fact per line.
std::string buildStartupReport();
