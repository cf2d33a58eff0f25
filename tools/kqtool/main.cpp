// kqtool's command line.
#include <iostream>

#include "tools/kqtool/kqtool.h"

// Hands the arguments after the program name to runKqtool and returns its answer as the exit code.
int main(int argc, char** argv) {
    return runKqtool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
