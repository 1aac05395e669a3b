#pragma once

#include "game/episode/CollectItemIcons.h"

// Episode 1's collection icons.
class Ep1_CollectItemIcons : public CollectItemIcons {};
