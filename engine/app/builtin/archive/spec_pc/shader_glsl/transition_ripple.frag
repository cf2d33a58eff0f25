#version 130
// Rotates each point about the centre by an angle that waves with its distance, then blends
// the two pictures at the warped coordinate.
in vec2 vPosition;

uniform float rippleIntensity;
uniform float rippleFreqency;
uniform vec2 rippleUVScale;
uniform float rippleAspectInv;
uniform float rippleBlend;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;

const float TWO_PI = 6.28318530718;

void main() {
    vec2 p = vPosition;
    float angle = sin(length(p) * TWO_PI * rippleFreqency) * rippleIntensity;
    float c = cos(angle);
    float s = sin(angle);
    vec2 q = vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    q.x *= rippleAspectInv;
    q.y = -q.y;
    q = (q * 0.5 + 0.5) * rippleUVScale;
    if (rippleUVScale.y < 0.0)
        q.y -= rippleUVScale.y;
    vec4 colour = mix(texture(tex0, q), texture(tex1, q), rippleBlend) * mulColor;
    colour.rgb += addColor;
    gl_FragColor = colour;
}
