#version 130
// Stage backgrounds: the lit texture with the point-light tint, then height fog and length fog.
in vec4 vColor;
in vec3 vTint;
in float vFog;
in float vHeight;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform mat4 uMtxTex0;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform vec4 planeFogColor;
uniform vec4 depthFogColor;
uniform sampler2D tex0;

void main() {
    vec2 uv = (uMtxTex0 * vec4(vTexCoord0, 0.0, 1.0)).xy;
    vec4 c = texture(tex0, uv) * (vColor + vec4(vTint, 0.0));
    c.rgb += vTint * 0.25;
    c *= mulColor;
    c.rgb += addColor;
    c.rgb = mix(c.rgb, planeFogColor.rgb, planeFogColor.a * vHeight);
    c.rgb = mix(c.rgb, depthFogColor.rgb, depthFogColor.a * vFog);
    gl_FragColor = c;
}
