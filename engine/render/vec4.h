// A plain 4-vector of floats: homogeneous points and clip-space coordinates.
#pragma once

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
