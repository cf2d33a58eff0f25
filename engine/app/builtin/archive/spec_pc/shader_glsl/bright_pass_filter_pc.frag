#version 130
// Keeps the pixels of texture 0 brighter than avgLum (scaled by modLum) over texture 1.
in vec4 vColor;
in vec2 vTexCoord0;

uniform float avgLum;
uniform float modLum;
uniform sampler2D tex0;
uniform sampler2D tex1;

void main() {
    vec4 c = texture(tex0, vTexCoord0);
    float l = c.r + c.g + c.b;
    gl_FragColor = (l > avgLum ? c * modLum : vec4(0.0)) + texture(tex1, vTexCoord0);
}
