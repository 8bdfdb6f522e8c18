// Shared test fixture: a fresh Runtime whose content is tests/fixtures, and a few small
// component types that record their lifecycle steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace engine::testing {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Records "<object>.<step>" for every lifecycle step.
class Recorder : public Behaviour {
 public:
  std::string tag;  // recorded instead of the object name when set
  int updates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* step) { Events().push_back((tag.empty() ? name() : tag) + "." + step); }
};

// Fields of every kind the files can hold.
enum class Mood { Calm, Angry };
struct Loot {
  std::string name;
  int price = 0;
  template <class B>
  static void Describe(B& f) {
    f("name", &Loot::name);
    f("price", &Loot::price);
  }
};
class Holder : public Behaviour {
 public:
  int count = 5;
  float speed = 1.5f;
  bool flag = false;
  std::string text;
  Vec3 offset{0.0f};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<Loot> loot;
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  Ref<GameObject> prefab;
  std::vector<Ref<Transform>> places;
};

void RegisterTestTypes();

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Steps one frame of 1/60 s.
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  static std::string Fixture(const std::string& relative);

  std::unique_ptr<Runtime> rt;
};

}  // namespace engine::testing

template <>
struct engine::EnumNames<engine::testing::Mood> {
  static constexpr std::array<std::pair<std::string_view, engine::testing::Mood>, 2> values{
      {{"Calm", engine::testing::Mood::Calm}, {"Angry", engine::testing::Mood::Angry}}};
};
