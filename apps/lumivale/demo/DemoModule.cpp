#include "apps/lumivale/demo/DemoModule.h"

#include "apps/lumivale/demo/CommandCatchStar.h"

#include "apps/lumivale/demo/DemoOrb.h"
#include "apps/lumivale/demo/DemoPathRunner.h"
#include "apps/lumivale/demo/DemoSpawner.h"
#include "apps/lumivale/demo/DemoSpinner.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/novel/CommandRegistry.h"

namespace lumivale {

void DemoModule::Install(engine::Engine&, const ProgramOptions&) {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<DemoOrb>("DemoOrb");
    registry.Register<DemoSpawner>("DemoSpawner");
    registry.Register<DemoPathRunner>("DemoPathRunner");
    registry.Register<DemoSpinner>("DemoSpinner");
    engine::novel::CommandRegistry::Instance().Register<CommandCatchStar>("CommandCatchStar");
}

} // namespace lumivale
