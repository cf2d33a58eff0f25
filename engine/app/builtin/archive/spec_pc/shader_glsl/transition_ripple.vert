#version 130
// The ripple transition: a quad in front of everything; the fragment program warps the
// position into texture coordinates.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;

out vec2 vPosition;

void main() {
    vec4 clip = worldViewProjection * vec4(aPosition, 1.0);
    gl_Position = vec4(clip.xy, 0.0, 1.0);
    vPosition = aPosition.xy;
}
