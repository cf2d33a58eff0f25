#version 130
// Seven taps of texture 0 along blurOffset with Gaussian weights, scaled by bloomScale.
in vec4 vColor;
in vec2 vTexCoord0;

uniform vec2 blurOffset;
uniform float bloomScale;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;

const float WEIGHTS[7] = float[7](0.00443304, 0.05400557, 0.24203622, 0.39905026, 0.24203622,
                                  0.05400557, 0.00443304);

void main() {
    vec4 sum = vec4(0.0);
    for (int k = -3; k <= 3; ++k)
        sum += texture(tex0, vTexCoord0 + float(k) * blurOffset) * WEIGHTS[k + 3];
    vec4 c = sum * bloomScale * vColor * mulColor;
    c.rgb += addColor;
    gl_FragColor = c;
}
