#version 130
// One direction of the bloom blur: a screen quad.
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
