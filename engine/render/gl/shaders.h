// Shader sources of the renderer's programs, in the common ground of GLSL 3.30 core and ES 3.00
// (GlProgram adds the version line): lit and unlit meshes (instanced), the main light's shadow
// map (depth only), particles (camera-facing discs, instanced) and the full-screen passes of the
// image effects.
#pragma once

namespace engine::shaders {

// Attribute slots shared by the mesh program and the buffers that feed it.
inline constexpr int kPosition = 0;
inline constexpr int kNormal = 1;
inline constexpr int kUv = 2;
inline constexpr int kModel = 3;  // four columns: 3..6
inline constexpr int kColor = 7;
inline constexpr int kHighlight = 8;

extern const char* const kMeshVertex;
// Built once per kind of draw that needs it: the source follows the defines of a MeshVariant
// (POINT_LIGHTS 0 to DrawList::kMaxPointLights, TEXTURED, UNLIT, HIGHLIGHT, FOG, MAIN_LIGHT and
// DEPTH_FADE as 0 or 1, SHADOW_TAPS 0, 1 or 4), so
// each pixel runs only what its draw uses and the light loop has a fixed count that unrolls. A
// software rasteriser runs a branch on a uniform, or a loop to a uniform count, lane by lane.
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// A triangle that covers the screen, drawn with three vertices and no buffers.
extern const char* const kFullScreenVertex;
// Filters a smaller picture (uPicture, linear sampling) up to the target's size.
extern const char* const kUpscaleFragment;
extern const char* const kColorAdjustFragment;

}  // namespace engine::shaders
