#version 130
// Writes a distortion vector: the sprite's signed colour turned by uMtxTex0 and normalised,
// stored around 127/255 with its strength in alpha.
in vec4 vColor;
in vec2 vTexCoord0;

uniform mat4 uMtxTex0;
uniform mat3 normalMat0;
uniform vec4 mulColor;
uniform vec3 addColor;
uniform sampler2D tex0;

const float MID = 127.0 / 255.0;

void main() {
    vec4 t = texture(tex0, clamp(vTexCoord0, 0.0, 1.0));
    t.rgb -= MID;
    t *= vColor * mulColor;
    t.rgb += addColor;
    vec3 v = (vec4(t.rgb, 1.0) * uMtxTex0).xyz;
    float len = length(v);
    // A zero vector has no direction; it distorts nothing.
    v = len > 0.0 ? v / len : vec3(0.0);
    vec4 colour = vec4(v, length(v.xy) * t.a);
    colour.rg += MID;
    gl_FragColor = colour;
}
