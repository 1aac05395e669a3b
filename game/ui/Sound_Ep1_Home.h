#pragma once

#include "game/ui/SoundManager.h"

// The episode home's sounds; the home stops its music around the opening film.
class Sound_Ep1_Home : public SoundManager<Sound_Ep1_Home> {};
