// Camera: the view the game is seen through, with the conversions between the world, the viewport
// (0..1 from the bottom-left corner) and the screen (pixels from the bottom-left corner).
//
// Conventions for the renderer: view space is the world's own frame seen from the camera, +X right,
// +Y up, +Z ahead (left-handed, like the world). projectionMatrix() is glm::perspectiveLH_NO: clip
// w = view z, depth -1 at the near plane and +1 at the far plane, ready for OpenGL as it stands
// (no further Z mirror). The picture is what the camera sees, so a triangle's winding on screen
// is its winding as seen from the camera: our meshes, wound counter-clockwise by the right-hand
// rule about their outward normals, appear clockwise on screen (glFrontFace(GL_CW)).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

class Camera : public Behaviour {
 public:
  static void Describe(FieldBuilder<Camera>& f);  // fields as scene files name them
  float fieldOfView = 60.0f;                      // vertical, degrees
  float nearClipPlane = 0.3f;  // the hand switches it between 0.2 and 0.001 at run time
  float farClipPlane = 1000.0f;
  bool isMain = false;  // preferred by main()

  // The camera the game looks through: among enabled cameras on active objects, the first
  // flagged isMain, else the first enabled; none when there is no camera.
  static Camera* main();

  // Screen::width() / Screen::height() (1 when the screen has no height).
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // World -> view space (camera at the origin, looking along +Z); the transform's scale is ignored.
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

  // A ray from the near plane through a viewport point (x, y in 0..1; z is not used).
  Ray ViewportPointToRay(const Vec3& viewportPoint) const;
  // The same through a pixel (origin bottom-left).
  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  // x, y in 0..1 across the view; z is the distance in front of the camera along its forward
  // (negative behind it).
  Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
  // x, y in pixels from the bottom-left; z as above.
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
