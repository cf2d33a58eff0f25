#version 130
// Unlit meshes: the sprite pass-through plus the world position for length fog.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;

out vec4 vColor;
out vec2 vTexCoord0;
out vec3 vWorldPosition;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vWorldPosition = (world * position).xyz;
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
}
