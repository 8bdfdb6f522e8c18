/*
 * Makes the channel components known to the engine's global type registry under the names scene
 * files use. Each entry pairs a type name with a function that binds field keys to members; the
 * components themselves run later, through their own Awake, Start or OnEnable. The field lists
 * repeat those in the components' Describe methods, so a change to one must be made in the other.
 */
#include "platform/channel/register.h"

#include "engine/core/type_registry.h"
#include "platform/channel/channel_buttons.h"
#include "platform/channel/channel_visibility.h"
#include "platform/channel/demo.h"
#include "platform/channel/editor_components.h"
#include "platform/channel/insert_on_enable.h"

void RegisterChannelTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<VivoScript>("VivoScript", [](auto& f) {
    f("gamecenterLayer", &VivoScript::gamecenterLayer);
    f("btn1", &VivoScript::btn1);
    f("btn2", &VivoScript::btn2);
  });
  // An empty binder means the type has no fields for a scene file to set.
  r.Register<MoreScript>("MoreScript", {});
  r.Register<YszcScripte>("YszcScripte", {});
  r.Register<ADGGType>("ADGGType", {});
  r.Register<InertEnable>("InertEnable", [](auto& f) { f("isdelay", &InertEnable::isdelay); });
  r.Register<guoneishow>("guoneishow", [](auto& f) { f("loading", &guoneishow::loading); });
  r.Register<loadingEnable>("loadingEnable", {});
  r.Register<NewBehaviourScript>("NewBehaviourScript", {});
  // The shared static Icon has no key; only the per-object icon does.
  r.Register<ColorObj>("ColorObj", [](auto& f) {
    f("isCustomNameColor", &ColorObj::isCustomNameColor);
    f("isCustomBackColor", &ColorObj::isCustomBackColor);
    f("isCustomDescription", &ColorObj::isCustomDescription);
    f("nameColor", &ColorObj::nameColor);
    f("icon", &ColorObj::icon);
    f("backColor", &ColorObj::backColor);
    f("descriptionColor", &ColorObj::descriptionColor);
    f("description", &ColorObj::description);
  });
  r.Register<Demo>("Demo", [](auto& f) {
    f("goodnum", &Demo::goodnum);
    f("btnName", &Demo::btnName);
    f("menu", &Demo::menu);
    f("nativeImg", &Demo::nativeImg);
    f("insertId", &Demo::insertId);
  });
}
