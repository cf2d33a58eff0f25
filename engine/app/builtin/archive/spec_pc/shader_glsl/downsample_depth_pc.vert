#version 130
// A full-screen pass: x and y in -1..1 at depth 1, the texture coordinate from the position
// with y flipped.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;

out vec2 vTexCoord0;

void main() {
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
    vec2 uv = (aPosition.xy + 1.0) * 0.5;
    vTexCoord0 = vec2(uv.x, 1.0 - uv.y);
}
