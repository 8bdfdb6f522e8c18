// Shared fixture for the motion helpers' tests: a fresh runtime on the test content with the
// engine's and the motion helpers' types registered, frames of a chosen length, and an empty
// event bus before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "framework/core/messenger.h"
#include "tools/register_types.h"

class MotionTest : public ::testing::Test {
 protected:
  MotionTest() {
    engine::RegisterEngineTypes();
    RegisterToolTypes();
    Messenger::ClearAllForTests();
  }
  ~MotionTest() override {
    rt.reset();
    Messenger::ClearAllForTests();
  }

  void Frame(int n = 1, double dt = 1.0 / 60.0) { rt->StepFrames(n, dt); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
};
