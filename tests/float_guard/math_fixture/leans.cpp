// A library function of the kind the math symbol check refuses: the lean of a vector through the
// C library's arc tangent.
#include <cmath>

float fixtureLean(float x, float y) {
    return std::atan2(y, x);
}
