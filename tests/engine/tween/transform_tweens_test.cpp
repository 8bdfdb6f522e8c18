// Transform tweens: each factory's half-way and end placement, one-axis moves, the shortest way
// round, paths through points, snapping and a missing transform.
#include "engine/tween/transform_tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

// Runs transform tweens on a child of a moved, turned and scaled parent, so that a factory which
// mixes up world and local space gives a wrong number. Tests start a tween, advance the engine
// with Frame and read the transform back; 60 frames make one second. Most set Ease::Linear so that
// expected values are plain fractions of the way. Two tests destroy the parent first and use a
// root object instead, where exact positions can be compared.
class TransformTweensTest : public EngineTest {
 protected:
  // A parent that moves, turns and scales, so world and local forms differ.
  GameObject* parent = GameObject::Create("Parent");
  // The members depend on their declaration order: box needs parent, and t needs box. All three
  // are ready before the constructor body places the parent.
  GameObject* box = GameObject::Create("Box", parent->transform());
  Transform* t = box->transform();

  TransformTweensTest() {
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale(Vec3(2.0f));
  }
};

TEST_F(TransformTweensTest, EachFactoryReachesHalfWayAndTheEnd) {
  struct Case {
    const char* name;
    std::function<Tween(Transform*)> make;
    std::function<Vec3(Transform*)> read;
    Vec3 half;
    Vec3 end;
  };
  auto pos = [](Transform* x) { return x->position(); };
  auto local = [](Transform* x) { return x->localPosition(); };
  // The world cases start from the parent's placement, because the box is reset to the local
  // origin: x goes from 10 to 14, so half way is 12. World rotation likewise starts at the
  // parent's 90 degrees, which puts half way to 180 at 135.
  const Case cases[] = {
      {"DOMove (world)",
       [](Transform* x) {
         return DOMove(x, {14, 2, 0}, 1);
       },
       pos,
       {12, 1, 0},
       {14, 2, 0}},
      {"DOLocalMove",
       [](Transform* x) {
         return DOLocalMove(x, {2, 4, 6}, 1);
       },
       local,
       {1, 2, 3},
       {2, 4, 6}},
      {"DOMoveX (world)",
       [](Transform* x) { return DOMoveX(x, 12, 1); },
       pos,
       {11, 0, 0},
       {12, 0, 0}},
      {"DOMoveY (world)",
       [](Transform* x) { return DOMoveY(x, -4, 1); },
       pos,
       {10, -2, 0},
       {10, -4, 0}},
      {"DOMoveZ (world)",
       [](Transform* x) { return DOMoveZ(x, 8, 1); },
       pos,
       {10, 0, 4},
       {10, 0, 8}},
      {"DOLocalMoveX",
       [](Transform* x) { return DOLocalMoveX(x, 3, 1); },
       local,
       {1.5f, 0, 0},
       {3, 0, 0}},
      {"DOLocalMoveY",
       [](Transform* x) { return DOLocalMoveY(x, 250, 1); },
       local,
       {0, 125, 0},
       {0, 250, 0}},
      {"DOLocalMoveZ",
       [](Transform* x) { return DOLocalMoveZ(x, -1, 1); },
       local,
       {0, 0, -0.5f},
       {0, 0, -1}},
      {"DOScale (vector)",
       [](Transform* x) {
         return DOScale(x, Vec3{3, 1, 0}, 1);
       },
       [](Transform* x) { return x->localScale(); },
       {2, 1, 0.5f},
       {3, 1, 0}},
      {"DOScale (uniform)", [](Transform* x) { return DOScale(x, 0.0f, 1); },
       [](Transform* x) { return x->localScale(); }, Vec3(0.5f), Vec3(0.0f)},
      {"DOLocalRotate",
       [](Transform* x) {
         return DOLocalRotate(x, {0, 0, 90}, 1);
       },
       [](Transform* x) { return x->localEulerAngles(); },
       {0, 0, 45},
       {0, 0, 90}},
      {"DORotate (world)",
       [](Transform* x) {
         return DORotate(x, {0, 180, 0}, 1);
       },
       [](Transform* x) { return x->eulerAngles(); },
       {0, 135, 0},
       {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one transform, so each starts by undoing what the previous one left. Local
    // values are reset, and the world start then comes from the parent.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(kIdentityRotation);
    t->SetLocalScale(Vec3(1.0f));
    bool done = false;
    // The callback holds a reference to this iteration's done. The two runs of 30 frames finish
    // the one-second tween before that variable goes out of scope.
    c.make(t).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Frame(30);
    EXPECT_TRUE(ApproxEqual(c.read(t), c.half, 1e-3f))
        << c.read(t).x << " " << c.read(t).y << " " << c.read(t).z;
    Frame(30);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ApproxEqual(c.read(t), c.end, 1e-3f))
        << c.read(t).x << " " << c.read(t).y << " " << c.read(t).z;
  }
}

TEST_F(TransformTweensTest, OneAxisMoveLeavesTheOtherAxesToOthers) {
  DOLocalMoveY(t, 250, 1).SetEase(Ease::InOutQuad);
  Frame(30);
  // Writes back the current y so that only x and z change. The tween must keep these new values in
  // its later steps; writing a whole vector remembered from its start would undo them.
  t->SetLocalPosition({7, t->localPosition().y, -3});  // someone else moves x and z
  Frame(30);
  EXPECT_EQ(t->localPosition(), Vec3(7, 250, -3));
}

TEST_F(TransformTweensTest, RotationTakesTheShortestWay) {
  struct Case {
    Vec3 from;
    Vec3 to;
    Vec3 quarter;  // Euler angles a quarter of the way
  };
  // The quarter value shows the direction taken, which the end value can't. From 30 to 300 the
  // short way is -90, a quarter of it is -22.5, and 30 - 22.5 = 7.5.
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, {0, 355, 0}},  // +20 through 0, not -340
      {{0, 10, 0}, {0, 350, 0}, {0, 5, 0}},
      {{0, 0, 0}, {0, 270, 0}, {0, 337.5f, 0}},  // -90 rather than +270
      {{0, 0, 30}, {0, 0, 300}, {0, 0, 7.5f}},   // -90 through 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.from.y << "," << c.from.z << " -> " << c.to.y << "," << c.to.z);
    // Both factories get the same angles. The world form has to come out right although the parent
    // is itself turned by 90 degrees.
    for (bool world : {true, false}) {
      if (world) {
        t->SetEulerAngles(c.from);
        DORotate(t, c.to, 1).SetEase(Ease::Linear);
      } else {
        t->SetLocalEulerAngles(c.from);
        DOLocalRotate(t, c.to, 1).SetEase(Ease::Linear);
      }
      Frame(15);
      const Vec3 now = world ? t->eulerAngles() : t->localEulerAngles();
      EXPECT_TRUE(ApproxEqual(now, c.quarter, 1e-2f)) << now.x << " " << now.y << " " << now.z;
      // Completes the full 60 frames, so the tween has ended before the next pass sets a new
      // starting rotation on the same transform.
      Frame(45);
      // Compares orientations instead of angles, since different Euler angles can describe the
      // same rotation.
      EXPECT_TRUE(
          SameRotation(world ? t->rotation() : t->localRotation(), RotationFromEuler(c.to)));
    }
  }
}

TEST_F(TransformTweensTest, LinearPathPassesEachPointInTurnAndKeepsTheOrientation) {
  // The box goes with its parent, so t must not be used after this. The new object has no parent,
  // and its world position can be compared exactly at the end.
  Object::DestroyImmediate(parent);
  GameObject* mover = GameObject::Create("Mover");
  Transform* m = mover->transform();
  m->SetEulerAngles({0, 45, 0});
  // The first point is where the object stands, as the flights of sold items do.
  const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  bool done = false;
  // The three legs of length 1 take 3 seconds, which is one unit per second. The leg from the
  // object's position to the equal first point has no length and must take no time.
  DOPath(m, points, 3.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  Frame(30);
  EXPECT_TRUE(ApproxEqual(m->position(), {0.5f, 0, 0}));
  for (std::size_t i = 1; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    // Half a second has already passed on the first leg, so 30 more frames reach points[1] at
    // frame 60. The later points follow at frames 120 and 180.
    Frame(i == 1 ? 30 : 60);
    EXPECT_TRUE(ApproxEqual(m->position(), points[i], 1e-3f));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(m->position(), points.back());
  EXPECT_TRUE(SameRotation(m->rotation(), RotationFromEuler({0, 45, 0})));
}

TEST_F(TransformTweensTest, PathStartsWhereTheObjectStandsAndEasesAlongItsLength) {
  t->SetPosition({0, 0, 0});
  // One long and one short leg: the ease shapes distance along the whole path, not per leg.
  DOPath(t, {{3, 0, 0}, {3, 1, 0}}, 1.0f);  // default ease-out quadratic
  Frame(30);
  // The legs measure 3 and 1. OutQuad at half time gives 0.75, and 0.75 * 4 = 3 is exactly the
  // corner. That length counts the leg from the object's position, which isn't in the list.
  EXPECT_TRUE(ApproxEqual(t->position(), {3, 0, 0}, 1e-3f));  // 0.75 of length 4
}

TEST_F(TransformTweensTest, CurvedPathGoesThroughItsPointsSmoothly) {
  t->SetPosition({0, 0, 0});
  const std::vector<Vec3> points{{1, 1, 0}, {2, 0, 0}};
  DOPath(t, points, 1.0f, PathType::CatmullRom, 20).SetEase(Ease::Linear);
  float nearest = std::numeric_limits<float>::max();
  float maxStep = 0.0f;
  Vec3 prev = t->position();
  // Starts at x = 0, which is 0.5 away from the crossing, so any frame nearer to x = 0.5 replaces
  // it.
  Vec3 nearHalfX{0.0f};  // where the curve crosses x = 0.5
  for (int i = 0; i < 60; ++i) {
    Frame();
    nearest = std::min(nearest, glm::length(t->position() - points[0]));
    if (std::abs(t->position().x - 0.5f) < std::abs(nearHalfX.x - 0.5f)) nearHalfX = t->position();
    // Tracks the longest distance covered in one frame, to show whether the speed stays even where
    // the curve bends.
    maxStep = std::max(maxStep, glm::length(t->position() - prev));
    prev = t->position();
  }
  // Frames sample the curve and may miss the point itself. With a length of up to about 3.3 over
  // 60 frames a step is about 0.055, so the nearest sample lies within about half of that.
  EXPECT_LT(nearest, 0.03f);
  EXPECT_GT(nearHalfX.y, 0.6f);  // bowed above the straight leg, which is at 0.5 there
  // An even speed: no frame's step is much longer than the curve's length over 60 frames.
  EXPECT_LT(maxStep, 3.3f / 60.0f * 1.2f);
  EXPECT_TRUE(ApproxEqual(t->position(), points.back(), 1e-5f));  // through the parent's matrix
}

TEST_F(TransformTweensTest, SnappingRoundsToWholeUnits) {
  Object::DestroyImmediate(parent);
  Transform* m = GameObject::Create("Mover")->transform();
  DOLocalMove(m, {10, 0, 0}, 1).SetEase(Ease::Linear).SetSnapping(true);
  Frame(20);
  // After 20 of 60 frames the unrounded value is 10 / 3 = 3.33, which snaps to 3.
  EXPECT_EQ(m->localPosition().x, 3.0f);
  DOScale(m, 4.0f, 1).SetEase(Ease::Linear);  // snapping is off unless asked for
  Frame(20);
  EXPECT_NEAR(m->localScale().x, 2.0f, 1e-4f);
}

TEST_F(TransformTweensTest, MissingTransformWarnsAndGivesAnEmptyHandle) {
  LogCapture log;
  bool done = false;
  // Chaining on the empty handle must work, because callers set callbacks without checking the
  // result first. The 60 frames that follow are twice the duration, so a tween that did run would
  // have completed.
  Tween tw = DOMove(nullptr, {1, 1, 1}, 0.5f).OnComplete([&] { done = true; });
  Frame(60);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(done);
  EXPECT_TRUE(log.Contains("DOMove on no transform"));
}

}  // namespace
}  // namespace engine::testing
