/*
 * Holds the GLSL sources for meshes, their shadow depth, particles and full-screen passes as
 * string constants. None has a #version line, and the mesh fragment source tests macros it does
 * not define, so both must be put in front before compiling; the macros choose which lighting and
 * effects exist in a variant. A vertex and a fragment source link through varyings of the same
 * name and type, so a change to one side needs the other. The mesh and shadow vertex sources also
 * share attribute locations 0 and 3 to 6, which lets the same vertex layout feed both.
 */
#include "engine/render/gl/shaders.h"

namespace engine::shaders {

// Columns 0 to 2 of the model matrix are the scaled axes, so their squared lengths are the squared
// scales. With scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0) after the division and (0.5,
// 1, 0) after an unrotated model; the fragment stage normalises it. The 1e-12 floor avoids
// dividing by zero on a flattened axis. In world mapping ties go to x, then y. The shadow offset
// grows with distance: 0.01 at 5 units moves the point 0.05. vShadowCoord keeps its w, as the
// perspective divide has to happen per pixel.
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
// The instance's own: the same at every pixel, so not interpolated.
flat out vec4 vColor;
flat out float vHighlight;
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

// Light is summed first, then darkened by depth below uGroundHeight, ambient included; the
// highlight comes after it, so it shows in the dark too, and fog last, so it covers both. Falloff
// for range 10 has w = 0.01: at distance 5, f = 1 - 25 * 0.01 = 0.75 and the light keeps 0.5625;
// from the range on it is 0. Back faces flip the normal, so both sides are lit. MainLightShare
// tests w before dividing, which rules out points behind the light; 0.02 from the map's edge,
// smoothstep gives 0.5 and the shadow has half its strength.
const char* const kMeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in float vHighlight;
in vec4 vShadowCoord;

uniform sampler2D uTexture;
#if TEXTURE_BIAS
uniform float uTextureBias;
#endif
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
#if POINT_LIGHTS > 0
// xyz the light's position, w 1 / range^2 (no division a pixel).
uniform vec4 uPointPositionFalloff[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
uniform vec3 uFogColor;
uniform float uFogDensity;
#if MAIN_LIGHT
uniform vec4 uMainPositionFalloff;  // as above
uniform vec3 uMainColor;
#endif
#if SHADOW_TAPS > 0
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowSpread;  // the soft taps' offset, in shadow map coordinates
#endif
#if DEPTH_FADE
uniform float uGroundHeight;
uniform float uDepthDarkening;
#endif

out vec4 fragColor;

#if SHADOW_TAPS > 0
// How much of the main light reaches here: 1 lit, 0 in shadow. Each tap compares 2 x 2 texels
// and blends them (linear filtering); the soft form takes two such taps.
// Outside the light's cone nothing is known, and the point counts as lit; the shadow fades out
// over the cone's last 4 %.
float MainLightShare() {
  if (vShadowCoord.w <= 0.0) return 1.0;
  vec3 p = vShadowCoord.xyz / vShadowCoord.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
#if SHADOW_TAPS == 2
  // Two taps 2.2 texels apart on a diagonal: on a software rasteriser each tap costs a tenth of
  // the frame, and two give the edge most of the softness four would.
  vec2 s = uShadowSpread;
  float lit = texture(uShadowMap, vec3(p.xy - vec2(1.0 * s.x, 0.5 * s.y), p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(1.0 * s.x, 0.5 * s.y), p.z));
  lit *= 0.5;
#else
  float lit = texture(uShadowMap, p);
#endif
  // Near the cone's rim the shadow fades out, so the rim draws no line.
  vec2 rim = min(p.xy, 1.0 - p.xy);
  return mix(1.0, lit, smoothstep(0.0, 0.04, min(rim.x, rim.y)));
}
#endif

void main() {
#if TEXTURED
  // Textures are stored top row first; uv (0, 0) is the bottom-left corner.
#if TEXTURE_BIAS
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y), uTextureBias);
#else
  // Without a bias argument: a software rasteriser's look-up is a good deal cheaper then.
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#endif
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
    vec3 d = uPointPositionFalloff[i].xyz - vWorldPosition;
    float dist2 = dot(d, d);
    float f = max(1.0 - dist2 * uPointPositionFalloff[i].w, 0.0);
    light += uPointColor[i] * (f * f) * max(dot(n, d) * inversesqrt(max(dist2, 1e-8)), 0.0);
  }
#endif
#if MAIN_LIGHT
  {
    vec3 d = uMainPositionFalloff.xyz - vWorldPosition;
    float dist2 = dot(d, d);
    float f = max(1.0 - dist2 * uMainPositionFalloff.w, 0.0);
    float facing = (f * f) * max(dot(n, d) * inversesqrt(max(dist2, 1e-8)), 0.0);
#if SHADOW_TAPS > 0
    // Only a pixel the light reaches looks its shadow up.
    if (facing > 0.0) facing *= MainLightShare();
#endif
    light += uMainColor * facing;
  }
#endif
#if DEPTH_FADE
  light *= exp(-uDepthDarkening * max(uGroundHeight - vWorldPosition.y, 0.0));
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
  // exp(-(distance x density)^2), from the squared distance (no square root a pixel).
  vec3 e = vWorldPosition - uCameraPosition;
  rgb = mix(uFogColor, rgb, exp(-dot(e, e) * (uFogDensity * uFogDensity)));
#endif
  fragColor = vec4(rgb, base.a);
}
)";

// The shadow map's pass: depth alone, seen from the main light.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;

uniform mat4 uLightViewProjection;

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Empty on purpose: the rasteriser writes depth from gl_Position by itself, and no colour output
// is declared.
const char* const kShadowFragment = R"(
void main() {}
)";

// Builds a square that faces the camera by stepping from the centre along the camera's right and
// up vectors, which must have unit length for sizes to hold. The corners are expected to run from
// -1 to 1, so w is the full width: 0.2 gives a half width of 0.1.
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

// Here r is the squared distance from the centre, so no square root is needed. Alpha falls with
// its fourth power: halfway out r = 0.25 and 0.9375 of the alpha remains, at the rim none. The
// discard cuts the square to a disc and keeps the factor from going negative.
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

// Makes one triangle from gl_VertexID alone, with no vertex attributes: ids 0, 1 and 2 give p =
// (0, 0), (2, 0) and (0, 2), hence clip positions (-1, -1), (3, -1) and (-1, 3). It has to be
// drawn with three vertices. What sticks out is clipped, and vUv runs from 0 to 1 across the
// viewport.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sampling by vUv rather than by pixel stretches the picture over whatever viewport is set; how
// smooth the result is depends on the texture's filter.
const char* const kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  fragColor = texture(uPicture, vUv);
}
)";

// texelFetch takes the texel at the pixel's own coordinates, so the source must match the target's
// size. Brightness, saturation and contrast apply in that order, and 1 for all three leaves the
// colour unchanged. The luminance weights sum to 1, so greys pass through the saturation step as
// they are. mix does not clamp its factor, so values above 1 push away from grey: 0.8 at contrast
// 1.5 becomes 0.5 + 0.3 * 1.5 = 0.95.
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
