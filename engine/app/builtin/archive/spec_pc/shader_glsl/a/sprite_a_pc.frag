#version 130
// The sprite colour: texture 0 with its alpha masked by texture 1's red, times the vertex
// colour and mulColor, plus addColor on red, green and blue.
in vec4 vColor;
in vec2 vTexCoord0;

uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;

void main() {
    vec4 c = texture(tex0, vTexCoord0);
    c.a *= texture(tex1, vTexCoord0).r;
    c *= vColor * mulColor;
    c.rgb += addColor;
    gl_FragColor = c;
}
