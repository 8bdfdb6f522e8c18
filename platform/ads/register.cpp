/*
 * Ties the keys used in scene files to the members they fill, for the ad manager, the native ad
 * view and the SDK manager. The string is the key and the member pointer its target, so a member
 * can be renamed freely, while a changed string no longer matches content written with the old
 * one.
 */
#include "platform/ads/register.h"

#include "engine/core/type_registry.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/native_selfad.h"
#include "platform/sdk/sdk_manager.h"

void RegisterAdTypes() {
  auto& r = engine::TypeRegistry::Global();
  // ggtype and isGuoNei, which the channel components read, have no key in this list.
  r.Register<ADManager>("ADManager", [](auto& f) {
    f("calssl", &ADManager::calssl);
    f("Locale_area", &ADManager::Locale_area);
    f("hasMore", &ADManager::hasMore);
    f("isApplication", &ADManager::isApplication);
    f("actionType_open", &ADManager::actionType_open);
    f("hasInsert_Seconds", &ADManager::hasInsert_Seconds);
    f("inserttime", &ADManager::inserttime);
    f("bannertimejg", &ADManager::bannertimejg);
    f("startAdtime", &ADManager::startAdtime);
    f("appid", &ADManager::appid);
  });
  r.Register<Native_Selfad>("Native_Selfad", [](auto& f) {
    f("adtext", &Native_Selfad::adtext);
    f("logo", &Native_Selfad::logo);
    f("bg", &Native_Selfad::bg);
    f("clickBtn", &Native_Selfad::clickBtn);
    f("posid", &Native_Selfad::posid);
    f("adIndex", &Native_Selfad::adIndex);
    f("btnbgname", &Native_Selfad::btnbgname);
  });
  r.Register<SDKManager>("SDKManager",
                         [](auto& f) { f("debugConsoleName", &SDKManager::debugConsoleName); });
}
