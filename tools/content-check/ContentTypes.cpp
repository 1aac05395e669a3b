#include "tools/content-check/ContentTypes.h"

#include "apps/lumivale/demo/DemoComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/CoreComponents.h"
#include "engine/media/MediaComponents.h"
#include "engine/novel/NovelComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/web/WebComponents.h"
#include "game/app/RegisterGameComponents.h"

namespace lumivale {

void RegisterContentTypes() {
    engine::RegisterCoreComponents();
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    engine::AudioSystem::RegisterComponents();
    engine::RegisterAnimComponents();
    engine::RegisterMediaComponents();
    engine::novel::RegisterNovelComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterWebComponents();
    RegisterGameComponents();
    RegisterDemoComponents();
}

} // namespace lumivale
