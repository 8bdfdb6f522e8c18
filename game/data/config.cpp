#include "game/data/config.h"
