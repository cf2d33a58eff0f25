#version 130
// The sea surface: a normal from two scrolling normal maps shades between the fog colour and a
// deep blue and bends the projected reflection (texture 0); then tint, colours and fog.
in vec4 vColor;
in vec3 vTint;
in float vFog;
in vec3 vEye;
in vec4 vReflection;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform vec4 mulColor;
uniform vec3 addColor;
uniform vec4 depthFogColor;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;

void main() {
    vec3 n = normalize((texture(tex1, vTexCoord0).xzy + texture(tex2, vTexCoord1).xzy) * 0.5 - 0.5);
    vec3 l = normalize(vec3(0.1, 0.8, 0.1));
    vec3 ln = normalize(l + n * dot(n, l));
    float k = dot(-normalize(vEye), ln);
    vec4 c = vec4(mix(depthFogColor.rgb * 0.7, vec3(0.078, 0.078, 0.2), k), 1.0);
    vec4 r = vReflection;
    c *= textureProj(tex0, vec4(r.x + n.x, 1.0 - (r.y + n.z), r.z, r.w));
    c.rgb = mix(c.rgb, depthFogColor.rgb, smoothstep(0.9, 0.91, k));
    c *= vColor + vec4(vTint, 0.0);
    c.rgb += vTint * 0.25;
    c *= mulColor;
    c.rgb += addColor;
    c.rgb = mix(c.rgb, depthFogColor.rgb, depthFogColor.a * vFog);
    gl_FragColor = c;
}
