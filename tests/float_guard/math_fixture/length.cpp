// A library function the math symbol check allows: the square root is exactly rounded
// everywhere.
#include <cmath>

float fixtureLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}
