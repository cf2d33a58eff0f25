#version 130
// Unlit meshes with animated texture coordinates (uMtxTex0).
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;
uniform mat4 uMtxTex0;

out vec4 vColor;
out vec2 vTexCoord0;
out vec3 vWorldPosition;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vWorldPosition = (world * position).xyz;
    vColor = aColor;
    vTexCoord0 = (uMtxTex0 * vec4(aTexCoord0, 0.0, 1.0)).xy;
}
