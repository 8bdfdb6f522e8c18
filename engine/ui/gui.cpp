/*
 * Collects one frame's immediate-mode labels and spaces into a list. Each IOnGui puts itself into
 * a registry when constructed and leaves it when destroyed; in the render phase the system clears
 * the list and calls OnGUI on the entries that may run, and Gui's static calls append to it. The
 * registry's passing flag ties this together: items are accepted only while it is set, and entries
 * that leave meanwhile are nulled instead of erased.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace detail {
// Shared with every IOnGui by a weak handle: objects can outlive the runtime's services (the
// resource cache frees templates after them).
struct GuiRegistry {
  std::vector<IOnGui*> entries;  // null where one left during a pass
  bool passing = false;
};
}  // namespace detail

namespace {

class GuiSystem final : public RuntimeService {
 public:
  explicit GuiSystem(Runtime& rt) : rt_(rt) {
    // Before the renderer draws the list.
    hook_ = rt.AddHook(
        Runtime::Phase::Render, [this] { RunPass(); }, 10);
  }
  ~GuiSystem() override { rt_.RemoveHook(hook_); }
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  void Append(GuiItem item) {
    if (!registry->passing) {
      if (!warned_) {
        Log::Warning("Gui: labels are drawn only from OnGUI; this one (and any later) is dropped");
        warned_ = true;
      }
      // The item is dropped either way; only the warning is limited to the first time.
      return;
    }
    items.push_back(std::move(item));
  }

  std::shared_ptr<detail::GuiRegistry> registry = std::make_shared<detail::GuiRegistry>();
  std::vector<GuiItem> items;
  int labelFontSize = Gui::kDefaultFontSize;

 private:
  void RunPass() {
    items.clear();
    registry->passing = true;
    // Goes by index and reads the size anew each time, because OnGUI may create components whose
    // registration grows the vector and would invalidate iterators.
    for (std::size_t i = 0; i < registry->entries.size(); ++i) {
      IOnGui* entry = registry->entries[i];
      // Casts across from the mix-in to the component; null for a slot emptied during the pass and
      // for an implementer that is no component.
      auto* c = dynamic_cast<Component*>(entry);
      if (c == nullptr) continue;
      const GameObject* go = c->gameObject();
      if (go == nullptr || go->isTemplate() || !go->activeInHierarchy()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && (!b->enabled() || !b->started())) {
        continue;
      }
      try {
        entry->OnGUI();
      } catch (const std::exception& e) {
        Log::Error(std::string("OnGUI of ") + typeid(*c).name() + " on \"" + c->name() +
                   "\" failed: " + e.what());
      }
    }
    registry->passing = false;
    // Sweeps the slots emptied during the pass, now that no loop depends on their positions.
    std::erase(registry->entries, nullptr);
  }

  Runtime& rt_;
  int hook_ = 0;
  bool warned_ = false;
};

GuiSystem* System() {
  return Runtime::HasCurrent() ? &Runtime::Current().Service<GuiSystem>() : nullptr;
}

}  // namespace

// Without a current runtime the object stays unregistered, and its destructor finds no registry to
// leave.
IOnGui::IOnGui() {
  if (GuiSystem* sys = System()) {
    registry_ = sys->registry;
    sys->registry->entries.push_back(this);
  }
}

IOnGui::~IOnGui() {
  const std::shared_ptr<detail::GuiRegistry> reg = registry_.lock();
  if (!reg) return;
  auto it = std::find(reg->entries.begin(), reg->entries.end(), this);
  if (it == reg->entries.end()) return;
  // Erasing during the pass would shift the later entries down and make the loop skip one.
  if (reg->passing) {
    *it = nullptr;
  } else {
    reg->entries.erase(it);
  }
}

void Gui::Label(std::string_view text) {
  if (GuiSystem* sys = System()) Label(text, sys->labelFontSize);
}

void Gui::Label(std::string_view text, int fontSize) {
  if (GuiSystem* sys = System()) {
    sys->Append({GuiItem::Kind::Label, std::string(text), fontSize, 0.0f});
  }
}

void Gui::Space(float pixels) {
  if (GuiSystem* sys = System()) sys->Append({GuiItem::Kind::Space, {}, 0, pixels});
}

int Gui::labelFontSize() {
  GuiSystem* sys = System();
  return sys ? sys->labelFontSize : kDefaultFontSize;
}

// Zero or a negative size brings back the default of 14.
void Gui::SetLabelFontSize(int size) {
  if (GuiSystem* sys = System()) sys->labelFontSize = size > 0 ? size : kDefaultFontSize;
}

const std::vector<GuiItem>& Gui::items() {
  // Static, so the returned reference stays valid when there is no runtime.
  static const std::vector<GuiItem> kNone;
  GuiSystem* sys = System();
  return sys ? sys->items : kNone;
}

}  // namespace engine
