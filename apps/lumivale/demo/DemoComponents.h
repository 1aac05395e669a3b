#pragma once

namespace lumivale {

// Registers the components of the demo and widget gallery scenes and the demo script's command.
void RegisterDemoComponents();

} // namespace lumivale
