#version 130
// The mask transition: the clip position goes on for the mask's screen coordinate.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;

uniform mat4 worldViewProjection;

out vec2 vTexCoord0;
out vec4 vClip;

void main() {
    vClip = worldViewProjection * vec4(aPosition, 1.0);
    gl_Position = vClip;
    vTexCoord0 = aTexCoord0;
}
