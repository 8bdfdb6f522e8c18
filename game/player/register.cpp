/*
 * Binds field names to the member pointers of H_Player and Hand in the engine's global type
 * registry. Each Register call pairs a type name with a lambda that feeds those bindings to the
 * field builder it is given.
 */
#include "game/player/register.h"

#include "engine/animation/animator.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"

void RegisterPlayerTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<H_Player>("H_Player", [](auto& f) {
    f("itemNum", &H_Player::itemNum);
    f("curPower", &H_Player::curPower);
    // A loaded value lasts only until Hand::SetShovel writes the accepted shovel id over it.
    f("curHovelId", &H_Player::curHovelId);
    f("curGo", &H_Player::curGo);
    f("hand", &H_Player::hand);
    f("isFlip", &H_Player::isFlip);
    f("firstPer", &H_Player::firstPer);
  });
  r.Register<Hand>("Hand", [](auto& f) {
    f("skin", &Hand::skin);
    f("Mound", &Hand::Mound);
    f("handAni", &Hand::handAni);
    f("camRig", &Hand::camRig);
    f("hollowPos", &Hand::hollowPos);
    f("takePos", &Hand::takePos);
    f("shovels", &Hand::shovels);
  });
}
