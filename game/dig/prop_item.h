// PropItem: marker component on the buried objects' templates. It carries no data and no
// behaviour; an object is recognised by its name, never by this component.
#pragma once

#include "engine/core/game_object.h"

class PropItem : public engine::Behaviour {};
