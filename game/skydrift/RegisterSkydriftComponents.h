#pragma once

namespace Skydrift {

// Registers the flight game's component types and the methods content may call.
void RegisterSkydriftComponents();

} // namespace Skydrift
