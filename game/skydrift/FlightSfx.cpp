/*
 * Passes a clip name on to the scene's sound manager if one exists.
 */
#include "game/skydrift/FlightSfx.h"

#include "game/ui/Sound_Ep1_Game.h"

namespace Skydrift {

void PlayFlightSfx(const std::string& clipName) {
    if (Sound_Ep1_Game* sound = Sound_Ep1_Game::instance) sound->PlaySfx(clipName);
}

} // namespace Skydrift
