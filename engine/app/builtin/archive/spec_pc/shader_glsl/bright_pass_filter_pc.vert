#version 130
// The bright pass of the bloom chain: a screen quad.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;

out vec4 vColor;
out vec2 vTexCoord0;

void main() {
    gl_Position = worldViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
}
