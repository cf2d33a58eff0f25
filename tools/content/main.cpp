// morvane_content's command line.
#include <iostream>

#include "tools/content/content_generator.h"

// argv + 1 drops the program name before the generator runs.
int main(int argc, char** argv) {
    return runContentGenerator(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
