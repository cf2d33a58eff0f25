#version 130
// The sea surface: two scrolling normal-map coordinates, the projected reflection coordinate,
// the point-light tint and length fog.
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord0;
in vec2 aTexCoord1;

uniform mat4 worldViewProjection;
uniform mat4 world;
uniform mat4 worldInverseTranspose;
uniform vec3 camPos;
uniform vec2 lengthFogParam;
uniform vec4 smplPointLight; // x, y, z the colour as green, red, blue; w the radius
uniform vec3 smplPointLightPos;
uniform mat4 uvProj;
uniform vec2 texOfs0;
uniform vec2 texOfs1;
uniform mat4 uMtxTex0;

out vec4 vColor;
out vec3 vTint;
out float vFog;
out vec3 vEye;
out vec4 vReflection;
out vec2 vTexCoord0;
out vec2 vTexCoord1;

void main() {
    vec4 position = vec4(aPosition, 1.0);
    gl_Position = worldViewProjection * position;
    vec3 w = (world * position).xyz;
    vec3 e = w - camPos;
    vEye = e;
    vColor = aColor;

    vec3 t = vec3(0.0);
    float d = distance(w, smplPointLightPos);
    if (smplPointLight.w > 0.0 && d < smplPointLight.w)
        t = smplPointLight.yxz * (smplPointLight.w - d) / smplPointLight.w;
    vTint = t;

    float f = 0.0;
    if (lengthFogParam.y > 0.1) {
        f = min(1.0, length(e) / lengthFogParam.y);
        f *= f;
    }
    vFog = f;
    vTexCoord0 = aTexCoord0 + texOfs0;
    vTexCoord1 = aTexCoord1 + texOfs1;
    vReflection = uvProj * position;
}
