#pragma once

#include "game/ui/SoundManager.h"

// The shell's own effects (buttons, dialogs, toasts), kept with the navigation bar for the whole run.
class Sound_Shell : public SoundManager<Sound_Shell> {};
