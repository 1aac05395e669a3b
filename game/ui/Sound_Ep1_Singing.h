#pragma once

#include "game/ui/MiniGameSoundManager.h"

// The singing minigame's sounds.
class Sound_Ep1_Singing : public MiniGameSoundManager<Sound_Ep1_Singing> {};
