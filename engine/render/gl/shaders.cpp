#include "engine/render/gl/shaders.h"

namespace engine::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iHighlight;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vHighlight;

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // For a rotation times a scale, the inverse transpose is the model matrix over the squared
  // scale: no matrix inverse per vertex.
  vec3 scale2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                     dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-12)));
  vWorldPosition = world.xyz;
  vUv = aUv;
  vColor = iColor;
  vHighlight = iHighlight;
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vHighlight;

uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
#if POINT_LIGHTS > 0
uniform vec4 uPointPositionRange[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
uniform vec3 uFogColor;
uniform float uFogDensity;

out vec4 fragColor;

void main() {
#if TEXTURED
  // Textures are stored top row first; uv (0, 0) is the bottom-left corner.
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#else
  vec4 base = vColor;
#endif
  vec3 rgb = base.rgb;
#if !UNLIT || HIGHLIGHT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#endif
#if !UNLIT
  vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#if POINT_LIGHTS > 0
  // A fixed count unrolls; out of reach, f is 0 (no branch per pixel).
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPositionRange[i].xyz - vWorldPosition;
    float dist2 = dot(d, d);
    float range2 = uPointPositionRange[i].w * uPointPositionRange[i].w;
    float f = max(1.0 - dist2 / range2, 0.0);
    light += uPointColor[i] * (f * f) * max(dot(n, d) * inversesqrt(max(dist2, 1e-8)), 0.0);
  }
#endif
  rgb *= light;
#endif
#if HIGHLIGHT
  if (vHighlight > 0.5) {
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float rim = pow(1.0 - clamp(abs(dot(n, toEye)), 0.0, 1.0), 2.0);
    rgb = rgb * 1.35 + vec3(1.0, 0.85, 0.45) * (0.08 + 0.55 * rim);
  }
#endif
#if FOG
  float d = length(vWorldPosition - uCameraPosition) * uFogDensity;
  rgb = mix(uFogColor, rgb, exp(-d * d));
#endif
  fragColor = vec4(rgb, base.a);
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec4 vColor;

void main() {
  vec3 world = iPositionSize.xyz +
               (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * iPositionSize.w);
  vCorner = aCorner;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;

void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kColorAdjustFragment = R"(
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform float _Saturation;
uniform float _Contrast;
out vec4 fragColor;
void main() {
  vec4 c = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
  vec3 rgb = c.rgb * _Brightness;
  float luminance = dot(rgb, vec3(0.2125, 0.7154, 0.0721));
  rgb = mix(vec3(luminance), rgb, _Saturation);
  rgb = mix(vec3(0.5), rgb, _Contrast);
  fragColor = vec4(rgb, c.a);
}
)";

}  // namespace engine::shaders
