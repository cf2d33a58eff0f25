#version 130
// The sky sphere: lit like the stage, fogged towards the horizon by height.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;
in vec2 aTexCoord1;
in vec3 aNormal;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;
uniform vec3 lamp0Vec;
uniform vec4 ambientColor;
uniform vec4 diffuseColor;

out vec4 vColor;
out float vFog;
out vec2 vTexCoord0;
out vec2 vTexCoord1;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vec3 w = (world * position).xyz;
    vec3 N = normalize((worldInverseTranspose * vec4(aNormal, 1.0)).xyz);
    vec3 lit = min(clamp(diffuseColor.rgb * dot(-lamp0Vec, N), 0.0, 1.0) + ambientColor.rgb, 1.0);
    vColor = vec4(lit * aColor.rgb, aColor.a);
    float h = abs(w.y) / 100.0;
    vFog = 1.0 - min(1.0, h * h);
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
}
