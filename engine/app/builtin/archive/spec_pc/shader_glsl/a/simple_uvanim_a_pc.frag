#version 130
// The sprite colour with length fog, over animated texture coordinates.
in vec4 vColor;
in vec2 vTexCoord0;
in vec3 vWorldPosition;

uniform vec3 camPos;
uniform vec2 lengthFogParam;
uniform vec4 depthFogColor;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform mat4 uMtxTex0; // applied by the vertex program

void main() {
    vec4 c = texture(tex0, vTexCoord0);
    c.a *= texture(tex1, vTexCoord0).r;
    c *= vColor * mulColor;
    c.rgb += addColor;
    float f = 0.0;
    if (lengthFogParam.y > 0.1) {
        f = min(1.0, distance(vWorldPosition, camPos) / lengthFogParam.y);
        f *= f;
    }
    c.rgb = mix(c.rgb, depthFogColor.rgb, depthFogColor.a * f);
    gl_FragColor = c;
}
