#version 130
// Halves depth: the farthest of four depth texels (texture 0) pushed back by one step; the
// colour written is black.
in vec2 vTexCoord0;

uniform vec2 screenSize;
uniform vec2 screenSizeInv;
uniform sampler2D tex0;

void main() {
    float d = texture(tex0, vTexCoord0).r;
    d = max(d, texture(tex0, vTexCoord0 + vec2(screenSizeInv.x, 0.0)).r);
    d = max(d, texture(tex0, vTexCoord0 + screenSizeInv).r);
    d = max(d, texture(tex0, vTexCoord0 + vec2(0.0, screenSizeInv.y)).r);
    gl_FragDepth = d + 1.0 / (4096.0 * 128.0);
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
