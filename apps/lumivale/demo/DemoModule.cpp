/*
 * Ties the demo's registrations to the install stage, before any scene loads.
 */
#include "apps/lumivale/demo/DemoModule.h"

#include "apps/lumivale/demo/DemoComponents.h"

namespace lumivale {

void DemoModule::Install(engine::Engine&, const ProgramOptions&) { RegisterDemoComponents(); }

} // namespace lumivale
