/*
 * Prepares and clears away the state each engine test runs on. The component types go into the
 * global registry and the shared event log is emptied before the Runtime is made. On the way out
 * the Runtime goes first, so steps logged during its teardown are cleared too.
 */
#include "engine/engine_fixture.h"

namespace engine::testing {

void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<Recorder>("Recorder", [](auto& f) { f("tag", &Recorder::tag); });
  r.Register<Holder>("Holder", [](auto& f) {
    f("count", &Holder::count);
    f("speed", &Holder::speed);
    f("flag", &Holder::flag);
    f("text", &Holder::text);
    f("offset", &Holder::offset);
    f("tint", &Holder::tint);
    f("mood", &Holder::mood);
    f("numbers", &Holder::numbers);
    f("loot", &Holder::loot);
    f("target", &Holder::target);
    f("recorder", &Holder::recorder);
    f("prefab", &Holder::prefab);
    f("places", &Holder::places);
  });
}

EngineTest::EngineTest() {
  RegisterTestTypes();
  Events().clear();
  rt = std::make_unique<Runtime>(BURROW_TEST_FIXTURES);
}

EngineTest::~EngineTest() {
  rt.reset();
  Events().clear();
}

std::string EngineTest::Fixture(const std::string& relative) {
  return std::string(BURROW_TEST_FIXTURES) + "/" + relative;
}

}  // namespace engine::testing
