// Sending uniform values to the program of an RShader by uniform table row. Each sender skips a
// row the program does not use (location -1) or whose location was read with an error (count 0),
// and expects the program to be current. Matrices are stored row by row, so they go to GL with
// the transpose flag set.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "engine/render/shader.h"

inline bool uniformUsed(const ShaderUniformLocation& u) {
    return u.location >= 0 && u.count > 0;
}

inline bool uniformUsed(const RShader& shader, int id) {
    return uniformUsed(shader.uniform(id));
}

inline void sendUniform1i(const RShader& shader, int id, std::int32_t x) {
    if (uniformUsed(shader, id))
        glUniform1i(shader.uniform(id).location, x);
}

inline void sendUniform1f(const RShader& shader, int id, float x) {
    if (uniformUsed(shader, id))
        glUniform1f(shader.uniform(id).location, x);
}

inline void sendUniform2f(const RShader& shader, int id, float x, float y) {
    if (uniformUsed(shader, id))
        glUniform2f(shader.uniform(id).location, x, y);
}

inline void sendUniform3f(const RShader& shader, int id, float x, float y, float z) {
    if (uniformUsed(shader, id))
        glUniform3f(shader.uniform(id).location, x, y, z);
}

inline void sendUniform4f(const RShader& shader, int id, float x, float y, float z, float w) {
    if (uniformUsed(shader, id))
        glUniform4f(shader.uniform(id).location, x, y, z, w);
}

// Arrays of `elements` vectors of three or four floats, packed.
inline void sendUniform3fv(const RShader& shader, int id, int elements, const float* values) {
    if (uniformUsed(shader, id))
        glUniform3fv(shader.uniform(id).location, elements, values);
}

inline void sendUniform4fv(const RShader& shader, int id, int elements, const float* values) {
    if (uniformUsed(shader, id))
        glUniform4fv(shader.uniform(id).location, elements, values);
}

// A 3 x 3 or 4 x 4 matrix, row by row.
inline void sendUniformMatrix3(const RShader& shader, int id, const float* rows) {
    if (uniformUsed(shader, id))
        glUniformMatrix3fv(shader.uniform(id).location, 1, GL_TRUE, rows);
}

inline void sendUniformMatrix4(const RShader& shader, int id, const float* rows) {
    if (uniformUsed(shader, id))
        glUniformMatrix4fv(shader.uniform(id).location, 1, GL_TRUE, rows);
}
