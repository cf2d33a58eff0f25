#version 130
// Fades texture 0 in where the mask (texture 1, at the screen position) has passed the phase
// of trTime; trVague softens the edge.
in vec2 vTexCoord0;
in vec4 vClip;

uniform float trTime;
uniform float trVague;
uniform float maskFlip;
uniform float maskMul;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;

void main() {
    vec2 screen = vec2((vClip.x / vClip.w + 1.0) * 0.5, 1.0 - (vClip.y / vClip.w + 1.0) * 0.5);
    float p = 1.0 - texture(tex1, screen).r;
    float phase = trTime * (1.0 + trVague) - trVague;
    // A vague width of 0 is a hard edge.
    float edge = max(trVague, 1.0e-6);
    vec4 c = texture(tex0, vTexCoord0);
    c.a *= clamp((p - phase) / edge, 0.0, 1.0);
    c *= mulColor;
    c.rgb += addColor;
    gl_FragColor = c;
}
