/*
 * Adds the language manager and the four translation components to the engine's global type
 * registry, each under its own class name. The lambdas bind the fields that scene files name; the
 * two subtree components have none.
 */
#include "platform/language/register.h"

#include "engine/core/type_registry.h"
#include "platform/language/language_manager.h"
#include "platform/language/translate_components.h"

void RegisterLanguageTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<LanguageManager>("LanguageManager", [](auto& f) {
    f("isChinese", &LanguageManager::isChinese);
    f("font", &LanguageManager::font);
    f("printTextArrr", &LanguageManager::printTextArrr);
  });
  r.Register<TranslateObject>("TranslateObject", {});
  r.Register<TranslateObject_enable>("TranslateObject_enable", {});
  // These bindings repeat ItemTransalte::Describe, so keep both lists equal.
  r.Register<ItemTransalte>("ItemTransalte", [](auto& f) {
    f("transstr", &ItemTransalte::transstr);
    f("trancsprite", &ItemTransalte::trancsprite);
  });
  r.Register<Chinese_show>("Chinese_show",
                           [](auto& f) { f("chinaShow", &Chinese_show::chinaShow); });
}
