#pragma once

namespace lumivale {

// Registers the components of the demo and widget gallery scenes.
void RegisterDemoComponents();

} // namespace lumivale
