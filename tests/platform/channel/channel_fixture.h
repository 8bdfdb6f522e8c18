// The ad fixture with a fresh in-memory save and the channel components' run-wide counters back
// at their start-of-run values. Shared by the channel component and ad test scene tests.
#pragma once

#include "engine/storage/player_prefs.h"
#include "platform/channel/channel_visibility.h"
#include "platform/channel/insert_on_enable.h"
#include "platform/register_types.h"
#include "tests/platform/ads/ad_fixture.h"

class ChannelFixture : public AdFixture {
 protected:
  ChannelFixture() {
    RegisterPlatformTypes();
    engine::PlayerPrefs::Install(nullptr);
    InertEnable::intime = 0;
    guoneishow::hasshow = false;
  }
  ~ChannelFixture() override {
    rt.reset();
    engine::PlayerPrefs::Install(nullptr);
    InertEnable::intime = 0;
    guoneishow::hasshow = false;
  }

  // A woken object with component T, `configure` run on it before it wakes.
  template <class T, class F>
  T* Add(const char* name, F configure, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    configure(*c);
    go->SetActive(true);
    return c;
  }
  template <class T>
  T* Add(const char* name) {
    return Add<T>(name, [](T&) {});
  }
};
