#version 130
// Per-pixel lighting by up to eight lamps (spot cone, distance attenuation, two specular
// terms), a rim term, the material colours and length fog; animated texture coordinates.
in vec4 vColor;
in vec2 vTexCoord0;
in vec3 vWorldPosition;
in vec3 vWorldNormal;

uniform vec3 camPos;
uniform vec2 lengthFogParam;
uniform vec4 depthFogColor;
uniform vec4 ambientColor;
uniform int lampCount;
uniform vec3 lampPos[8];
uniform vec3 lampVec[8];
uniform vec4 lampDiffuse[8];
uniform vec4 lampAmbient[8];
uniform vec4 lampSupecular1[8];
uniform vec4 lampSupecular2[8];
uniform vec4 lampAttnParam[8];
uniform vec3 lampSpotParam[8];
uniform vec3 rimColor;
uniform float rimPower;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform mat4 uMtxTex0; // applied by the vertex program

void main() {
    vec3 N = normalize(vWorldNormal);
    vec3 p = vWorldPosition;
    vec3 V = normalize(p - camPos);
    vec4 c = texture(tex0, vTexCoord0);
    c.a *= texture(tex1, vTexCoord0).r;

    vec3 D = vec3(0.0);
    vec3 S = vec3(0.0);
    int count = min(lampCount, 8);
    for (int i = 0; i < count; ++i) {
        vec3 l = lampVec[i];
        vec3 fromLamp = p - lampPos[i];
        float d = length(fromLamp);
        float s = dot(normalize(fromLamp), l);
        vec3 spot = lampSpotParam[i];
        vec4 attn = lampAttnParam[i];
        float a = 0.0;
        if (s >= spot.x) {
            a = (1.0 + clamp(attn.w * d, -1.0, 0.0)) /
                min(attn.x + attn.y * d + attn.z * d * d, 1.0);
            if (s < spot.y)
                a *= pow((s - spot.x) / (spot.y - spot.x), spot.z);
        }
        float facing = dot(N, -l);
        D += a * (lampAmbient[i].rgb + clamp(facing, 0.0, 1.0) * lampDiffuse[i].rgb);
        if (facing > 0.0) {
            float r1 = max(dot(-V, normalize(reflect(-l, N))), 0.0);
            S += clamp(a * pow(r1, lampSupecular1[i].w * 16.0) * lampSupecular1[i].rgb, 0.0, 1.0);
            float r2 = max(dot(-N, normalize(l + V)), 0.0);
            S += clamp(a * pow(r2, lampSupecular2[i].w * 16.0) * lampSupecular2[i].rgb, 0.0, 1.0);
        }
    }
    c.rgb *= clamp(ambientColor.rgb + D, 0.0, 1.0) + S;
    c.rgb += clamp(pow(clamp(1.0 - dot(-V, N), 0.0, 1.0), rimPower) * rimColor, 0.0, 1.0);
    c *= vColor * mulColor;
    c.rgb += addColor;

    float f = 0.0;
    if (lengthFogParam.y > 0.1) {
        f = min(1.0, distance(p, camPos) / lengthFogParam.y);
        f *= f;
    }
    c.rgb = mix(c.rgb, depthFogColor.rgb, depthFogColor.a * f);
    gl_FragColor = c;
}
