// A library function the math symbol check refuses although it names no C library function:
// the lean of a vector through the engine's arc tangent, which is the C library's.
#include "engine/core/numeric.h"

float fixtureEngineLean(float x, float y) {
    return atan2Float(y, x);
}
