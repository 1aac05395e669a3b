/*
 * Runs two registration functions in a fixed order, the game's before the demo's.
 */
#include "tools/content-check/ContentTypes.h"

#include "apps/lumivale/demo/DemoComponents.h"
#include "game/app/RegisterGameComponents.h"

namespace lumivale {

void RegisterContentTypes() {
    RegisterGameComponents();
    RegisterDemoComponents();
}

} // namespace lumivale
