#version 130
// The sky sphere: the lit texture mixed towards the fog colour near the horizon.
in vec4 vColor;
in float vFog;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform mat4 uMtxTex0;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform vec4 depthFogColor;
uniform sampler2D tex0;

void main() {
    vec2 uv = (uMtxTex0 * vec4(vTexCoord0, 0.0, 1.0)).xy;
    vec4 c = texture(tex0, uv) * vColor * mulColor;
    c.rgb += addColor;
    c.rgb = mix(c.rgb, depthFogColor.rgb, vFog);
    gl_FragColor = c;
}
