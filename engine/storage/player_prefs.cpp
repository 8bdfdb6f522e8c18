#include "engine/storage/player_prefs.h"

#include "engine/core/log.h"

namespace engine {
namespace {

struct Installed {
  Installed() {
    // A store may log while it closes at exit; touching the log first makes it outlive us.
    Log::RemoveSink(0);
  }
  std::unique_ptr<SaveStore> store;
};

Installed& Slot() {
  static Installed installed;
  return installed;
}

}  // namespace

void PlayerPrefs::Install(std::unique_ptr<SaveStore> store) {
  Slot().store = std::move(store);
}

SaveStore& PlayerPrefs::Store() {
  Installed& slot = Slot();
  if (slot.store == nullptr) {
    slot.store = SaveStore::OpenInMemory();
  }
  return *slot.store;
}

}  // namespace engine
