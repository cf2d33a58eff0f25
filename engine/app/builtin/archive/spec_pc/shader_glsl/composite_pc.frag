#version 130
// Adds texture 1 (the blurred bloom) to texture 0 (the scene).
in vec4 vColor;
in vec2 vTexCoord0;

uniform sampler2D tex0;
uniform sampler2D tex1;

void main() {
    gl_FragColor = texture(tex0, vTexCoord0) + texture(tex1, vTexCoord0);
}
