#include "apps/lumivale/demo/DemoModule.h"

#include "apps/lumivale/demo/CommandCatchStar.h"
#include "apps/lumivale/demo/DemoComponents.h"
#include "engine/novel/CommandRegistry.h"

namespace lumivale {

void DemoModule::Install(engine::Engine&, const ProgramOptions&) {
    RegisterDemoComponents();
    engine::novel::CommandRegistry::Instance().Register<CommandCatchStar>("CommandCatchStar");
}

} // namespace lumivale
