#version 130
// Skinned unlit meshes: up to four bones of the first blend set move the position.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;
in vec4 aBlendWght;
in vec4 aBlendIndex;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;
uniform mat4 boneMtx[24];

out vec4 vColor;
out vec2 vTexCoord0;
out vec3 vWorldPosition;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    // Indices outside the palette would read past the uniform array.
    ivec4 index = clamp(ivec4(aBlendIndex), ivec4(0), ivec4(23));
    vec4 s = position;
    if (aBlendWght.x > 0.0)
        s = (boneMtx[index.x] * position) * aBlendWght.x;
    if (aBlendWght.y > 0.0)
        s += (boneMtx[index.y] * position) * aBlendWght.y;
    if (aBlendWght.z > 0.0)
        s += (boneMtx[index.z] * position) * aBlendWght.z;
    if (aBlendWght.w > 0.0)
        s += (boneMtx[index.w] * position) * aBlendWght.w;
    s.w = 1.0;
    gl_Position = worldViewProjection * s;
    vWorldPosition = (world * s).xyz;
    vColor = aColor;
    vTexCoord0 = aTexCoord0;
}
