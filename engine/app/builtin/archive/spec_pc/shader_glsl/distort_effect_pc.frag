#version 130
// Shifts each colour channel by the distortion map's vector times its own intensity, mixing
// the scene (texture 0) with texture 2 by alphaBlend.
in vec2 vTexCoord0;
in vec4 vClip;

uniform vec3 distortIntensity;
uniform float alphaBlend;
uniform ivec4 texClip0;
uniform ivec4 texClip1;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;

const float MID = 127.0 / 255.0;

float channel(vec2 shift, int i) {
    vec2 uv = vTexCoord0 - shift * distortIntensity[i];
    return mix(texture(tex0, uv)[i], texture(tex2, uv)[i], alphaBlend);
}

void main() {
    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    vec2 n = (texture(tex1, screen) * 2.0 - 2.0 * MID).xy;
    vec4 colour = vec4(channel(n, 0), channel(n, 1), channel(n, 2), 1.0) * mulColor;
    colour.rgb += addColor;
    gl_FragColor = colour;
}
