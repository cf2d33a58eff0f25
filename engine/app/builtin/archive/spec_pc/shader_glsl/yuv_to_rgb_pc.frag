#version 130
// Movie frames: texture 0 holds Y, U and V in red, green and blue (video range); the result is
// opaque RGB.
in vec4 vColor;
in vec2 vTexCoord0;

uniform sampler2D tex0;

void main() {
    vec3 yuv = texture(tex0, vTexCoord0).rgb;
    float y = (yuv.r - 0.0625) * 1.164;
    float u = yuv.g - 0.5;
    float v = yuv.b - 0.5;
    vec3 rgb = vec3(y + 1.793 * v, y - 0.213 * u - 0.534 * v, y + 2.115 * u);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
