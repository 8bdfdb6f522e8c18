// PlaneUp: marker component on the rising platform of the cell. It carries no data and no
// behaviour; the platform is driven by HollowGame::PlaneUp / PlaneReset.
#pragma once

#include "engine/core/game_object.h"

class PlaneUp : public engine::Behaviour {};
