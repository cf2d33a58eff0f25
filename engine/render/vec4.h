// A plain 4-vector of floats: homogeneous points and clip-space coordinates.
#pragma once

// Opaque white as red, green, blue and alpha.
inline constexpr float WHITE_RGBA[4] = {1.0f, 1.0f, 1.0f, 1.0f};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
