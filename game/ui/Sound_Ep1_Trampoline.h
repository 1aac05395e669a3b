#pragma once

#include "game/ui/MiniGameSoundManager.h"

// The trampoline minigame's sounds.
class Sound_Ep1_Trampoline : public MiniGameSoundManager<Sound_Ep1_Trampoline> {};
