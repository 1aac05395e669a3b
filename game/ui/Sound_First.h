#pragma once

#include "game/ui/SoundManager.h"

// The start-up scene's sounds.
class Sound_First : public SoundManager<Sound_First> {};
