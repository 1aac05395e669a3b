#pragma once

namespace lumivale {

// Registers every component type (and story command) content may name: the engine's, the game's and
// the demo scenes'.
void RegisterContentTypes();

} // namespace lumivale
