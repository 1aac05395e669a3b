#pragma once

#include <string>

namespace Skydrift {

// Plays one of the flight scene's effects through its sound manager; silent without one.
void PlayFlightSfx(const std::string& clipName);

} // namespace Skydrift
