#version 130
// Halves colour and depth: texture 0's colour, and the farthest of four depth texels (texture
// 1) pushed back by one step.
in vec2 vTexCoord0;

uniform vec2 screenSize;
uniform vec2 screenSizeInv;
uniform sampler2D tex0;
uniform sampler2D tex1;

void main() {
    float d = texture(tex1, vTexCoord0).r;
    d = max(d, texture(tex1, vTexCoord0 + vec2(screenSizeInv.x, 0.0)).r);
    d = max(d, texture(tex1, vTexCoord0 + screenSizeInv).r);
    d = max(d, texture(tex1, vTexCoord0 + vec2(0.0, screenSizeInv.y)).r);
    gl_FragDepth = d + 1.0 / (4096.0 * 128.0);
    gl_FragColor = texture(tex0, vTexCoord0);
}
