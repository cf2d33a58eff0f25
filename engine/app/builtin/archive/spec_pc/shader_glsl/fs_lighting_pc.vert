#version 130
// Per-pixel lit meshes: world position and world normal passed on for the lights.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;
in vec3 aNormal;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;

out vec4 vColor;
out vec2 vTexCoord0;
out vec3 vWorldPosition;
out vec3 vWorldNormal;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vWorldPosition = (world * position).xyz;
    vWorldNormal = (worldInverseTranspose * vec4(aNormal, 0.0)).xyz;
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
}
