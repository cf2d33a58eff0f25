#version 130
// Stage backgrounds: one directional light and the ambient colour per vertex, a point-light
// tint, length fog and a height fog rate.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;
in vec2 aTexCoord1;
in vec3 aNormal;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;
uniform vec3 camPos;
uniform vec2 lengthFogParam;
uniform vec2 planeFogParam;
uniform vec3 lamp0Vec;
uniform vec4 ambientColor;
uniform vec4 diffuseColor;
uniform vec4 smplPointLight; // x, y, z the colour as green, red, blue; w the radius
uniform vec3 smplPointLightPos;

out vec4 vColor;
out vec3 vTint;
out float vFog;
out float vHeight;
out vec2 vTexCoord0;
out vec2 vTexCoord1;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vec3 w = (world * position).xyz;
    vec3 N = normalize((worldInverseTranspose * vec4(aNormal, 1.0)).xyz);
    vec3 e = w - camPos;

    vec3 lit = min(clamp(diffuseColor.rgb * dot(-lamp0Vec, N), 0.0, 1.0) + ambientColor.rgb, 1.0);
    vColor = vec4(lit * aColor.rgb, aColor.a);

    vec3 t = vec3(0.0);
    float d = distance(w, smplPointLightPos);
    if (smplPointLight.w > 0.0 && d < smplPointLight.w)
        t = smplPointLight.yxz * (smplPointLight.w - d) / smplPointLight.w;
    t = max(0.0, dot(normalize(smplPointLightPos - w), N)) * t * 0.75 + t * 0.25;
    vTint = t;

    float f = 0.0;
    if (lengthFogParam.y > 0.1) {
        f = min(1.0, length(e) / lengthFogParam.y);
        f *= f;
    }
    vFog = f;
    vHeight = (1.0 - min(1.0, w.y * w.y)) * 0.5;
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
}
