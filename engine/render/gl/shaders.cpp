#include "engine/render/gl/shaders.h"

namespace engine::shaders {

const char* const kMeshVertex = R"(#version 330 core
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
uniform float uWorldUvScale;
// The main light's shadow map: world to its texture's coordinates (x, y) and depth (z), and how
// far (times the distance to the light) a point moves along its normal towards the light before
// the look-up, so a lit surface does not shadow itself.
uniform bool uShadows;
uniform mat4 uShadowMatrix;
uniform vec3 uMainPosition;
uniform float uShadowNormalOffset;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vHighlight;
out vec4 vShadowCoord;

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
  if (uWorldUvScale > 0.0) {
    // World-space mapping: the face's plane by the axis its normal leans to most.
    vec3 a = abs(vNormal);
    vec3 w = world.xyz * uWorldUvScale;
    vUv = (a.x >= a.y && a.x >= a.z) ? w.zy : ((a.y >= a.z) ? w.xz : w.xy);
  }
  vColor = iColor;
  vHighlight = iHighlight;
  vShadowCoord = vec4(0.0);
  if (uShadows) {
    vec3 toLight = uMainPosition - world.xyz;
    vec3 n = normalize(vNormal);
    vec3 towards = dot(n, toLight) >= 0.0 ? n : -n;
    vShadowCoord = uShadowMatrix * vec4(world.xyz + towards * (uShadowNormalOffset * length(toLight)), 1.0);
  }
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vHighlight;
in vec4 vShadowCoord;

uniform sampler2D uTexture;
uniform bool uUnlit;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform bool uMainLight;
uniform vec4 uMainPositionRange;
uniform vec3 uMainColor;
uniform bool uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowSpread;  // the soft taps' offset, in shadow map coordinates
uniform bool uSoftShadows;
uniform float uGroundHeight;
uniform float uDepthDarkening;

out vec4 fragColor;

// How much of the main light reaches here: 1 lit, 0 in shadow. Each tap compares 2 x 2 texels
// and blends them (linear filtering); the soft form takes four such taps on a rotated square.
// Outside the light's cone nothing is known, and the point counts as lit; the shadow fades out
// over the cone's last 4 %.
float MainLightShare() {
  if (!uShadows || vShadowCoord.w <= 0.0) return 1.0;
  vec3 p = vShadowCoord.xyz / vShadowCoord.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit;
  if (uSoftShadows) {
    vec2 s = uShadowSpread;
    lit = texture(uShadowMap, vec3(p.xy + vec2(-1.5 * s.x, -0.5 * s.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5 * s.x, -1.5 * s.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.5 * s.x, 0.5 * s.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5 * s.x, 1.5 * s.y), p.z));
    lit *= 0.25;
  } else {
    lit = texture(uShadowMap, p);
  }
  // Near the cone's rim the shadow fades out, so the rim draws no line.
  vec2 rim = min(p.xy, 1.0 - p.xy);
  return mix(1.0, lit, smoothstep(0.0, 0.04, min(rim.x, rim.y)));
}

void main() {
  // Textures are stored top row first; uv (0, 0) is the bottom-left corner.
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 rgb = base.rgb;
  if (!uUnlit) {
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPositionRange[i].xyz - vWorldPosition;
      float dist = length(d);
      float f = clamp(1.0 - (dist * dist) / (uPointPositionRange[i].w * uPointPositionRange[i].w),
                      0.0, 1.0);
      light += uPointColor[i] * (f * f) * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    if (uMainLight) {
      vec3 d = uMainPositionRange.xyz - vWorldPosition;
      float dist = length(d);
      float f = clamp(1.0 - (dist * dist) / (uMainPositionRange.w * uMainPositionRange.w), 0.0, 1.0);
      float facing = f * f * max(dot(n, d / max(dist, 1e-4)), 0.0);
      if (facing > 0.0) light += uMainColor * (facing * MainLightShare());
    }
    light *= exp(-uDepthDarkening * max(uGroundHeight - vWorldPosition.y, 0.0));
    rgb *= light;
  }
  if (vHighlight > 0.5) {
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float rim = pow(1.0 - clamp(abs(dot(n, toEye)), 0.0, 1.0), 2.0);
    rgb = rgb * 1.35 + vec3(1.0, 0.85, 0.45) * (0.08 + 0.55 * rim);
  }
  if (uFog) {
    float d = length(vWorldPosition - uCameraPosition) * uFogDensity;
    rgb = mix(uFogColor, rgb, exp(-d * d));
  }
  fragColor = vec4(rgb, base.a);
}
)";

// The shadow map's pass: depth alone, seen from the main light.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;

uniform mat4 uLightViewProjection;

void main() {
  gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kParticleVertex = R"(#version 330 core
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

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;

void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Whole texels, no filtering: a copy is exact.
const char* const kCopyFragment = R"(#version 330 core
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
}
)";

const char* const kColorAdjustFragment = R"(#version 330 core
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
