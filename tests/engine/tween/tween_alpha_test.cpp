// Fades of components whose type registered an alpha: derived types, the first such component
// of an object, and a type without one.
#include "engine/tween/tween_alpha.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

// Fades components through getter and setter pairs registered by type. FadeGroup keeps its alpha
// in a plain float and Graphic keeps it inside a colour, while Label has no registration of its
// own and relies on its base class. The fixture registers both pairs before a test asks for a fade
// or a lookup.
class FadeGroup : public Component {
 public:
  float alpha = 1.0f;
};
class Graphic : public Component {
 public:
  Color color;
};
class Label : public Graphic {};

class TweenAlphaTest : public EngineTest {
 protected:
  TweenAlphaTest() {
    RegisterAlphaProperty<FadeGroup>([](const FadeGroup& g) { return g.alpha; },
                                     [](FadeGroup& g, float a) { g.alpha = a; });
    // The setter writes just the alpha channel, so a fade leaves red, green and blue alone.
    RegisterAlphaProperty<Graphic>([](const Graphic& g) { return g.color.a; },
                                   [](Graphic& g, float a) { g.color.a = a; });
  }
  GameObject* go = GameObject::Create("Panel");
};

TEST_F(TweenAlphaTest, FadesRegisteredTypesAndTheirDerivedTypes) {
  auto* group = go->AddComponent<FadeGroup>();
  auto* label = go->AddComponent<Label>();
  label->color = {0.2f, 0.4f, 0.6f, 0.0f};
  bool done = false;
  DOFade(group, 0.0f, 0.5f).SetEase(Ease::Linear);
  // Reads the alpha inside the callback, which shows that the exact end value is in place before
  // completion is reported.
  DOFade(label, 1.0f, 0.5f).OnComplete([&] { done = label->color.a == 1.0f; });
  Frame(15);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(label->color.a, 0.75f, 1e-4f);  // default ease-out quadratic
  Frame(15);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_TRUE(done);
  EXPECT_EQ(label->color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(TweenAlphaTest, FirstComponentWithAnAlphaIsFound) {
  go->AddComponent<Holder>();
  EXPECT_EQ(FindAlphaComponent(go), nullptr);
  auto* label = go->AddComponent<Label>();
  go->AddComponent<FadeGroup>();
  // The order of components on the object decides, not the order of registration: FadeGroup was
  // registered first but added after the Label.
  EXPECT_EQ(FindAlphaComponent(go), label);
  EXPECT_FALSE(HasAlphaProperty(go->GetComponent<Holder>()));
}

TEST_F(TweenAlphaTest, ComponentWithoutAnAlphaWarnsAndFadesNothing) {
  LogCapture log;
  auto* h = go->AddComponent<Holder>();
  EXPECT_FALSE(DOFade(h, 0.0f, 0.5f).IsActive());
  EXPECT_FALSE(DOFade(nullptr, 0.0f, 0.5f).IsActive());
  // No frame has run, so both warnings come from the DOFade calls themselves. A component without
  // an alpha and a null component get different messages.
  EXPECT_EQ(log.Count("has no alpha to fade"), 1);
  EXPECT_EQ(log.Count("DOFade on no component"), 1);
}

}  // namespace
}  // namespace engine::testing
