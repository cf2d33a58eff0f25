// The start-up tests' entry: unlike the program's, it runs no initialiser, so each test decides
// what a fresh process touches first. Fresh processes come from threadsafe death tests, which
// start the program again for each.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
