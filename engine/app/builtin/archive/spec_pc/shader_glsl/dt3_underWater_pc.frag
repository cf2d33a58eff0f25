#version 130
// The water surface seen from below: the bent normal shades between a light and a dark blue,
// turning to the fog colour at grazing angles; then tint, colours and fog.
in vec4 vColor;
in vec3 vTint;
in float vFog;
in vec3 vEye;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform vec4 mulColor;
uniform vec3 addColor;
uniform vec4 planeFogColor;
uniform vec4 depthFogColor;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;

void main() {
    vec3 n = -normalize((texture(tex1, vTexCoord0).xzy + texture(tex2, vTexCoord1).xzy) * 0.5 - 0.5);
    vec3 l = -normalize(vec3(0.1, 0.8, 0.1));
    vec3 ln = normalize(l + n * dot(n, l));
    float k = dot(normalize(vEye), ln);
    vec4 c = vec4(mix(vec3(0.4, 0.7, 1.0) * depthFogColor.rgb, vec3(0.05, 0.125, 0.175), 2.0 * k),
                  1.0);
    c.rgb = mix(c.rgb, depthFogColor.rgb, smoothstep(0.8, 0.81, -k));
    c *= vColor + vec4(vTint, 0.0);
    c.rgb += vTint * 0.25;
    c *= mulColor;
    c.rgb += addColor;
    c.rgb = mix(c.rgb, depthFogColor.rgb, vFog);
    gl_FragColor = c;
}
