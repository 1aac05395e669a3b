/*
 * Makes the demo's classes available by name, through two shared registries: one for components
 * placed in scenes, one for commands used by scripts. Some components also expose methods by name.
 * It has to run before a scene or script that uses these names is loaded.
 */
#include "apps/lumivale/demo/DemoComponents.h"

#include "apps/lumivale/demo/CommandCatchStar.h"
#include "apps/lumivale/demo/DemoOrb.h"
#include "apps/lumivale/demo/DemoPathRunner.h"
#include "apps/lumivale/demo/DemoSpawner.h"
#include "apps/lumivale/demo/DemoSpinner.h"
#include "apps/lumivale/demo/GalleryListRow.h"
#include "apps/lumivale/demo/GalleryListSource.h"
#include "apps/lumivale/demo/PlaybackReadout.h"
#include "apps/lumivale/demo/WidgetGallery.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/novel/CommandRegistry.h"

namespace lumivale {

void RegisterDemoComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<DemoOrb>("DemoOrb");
    registry.Register<DemoSpawner>("DemoSpawner");
    registry.Register<DemoPathRunner>("DemoPathRunner");
    registry.Register<DemoSpinner>("DemoSpinner");
    // The strings are separate from the C++ names: renaming a method in code leaves its registered
    // name as it was, and changing the string breaks whatever refers to it. A new method that must
    // be reachable by name needs its own entry here.
    registry.Register<WidgetGallery>("WidgetGallery")
        .Method("PlayFlight", &WidgetGallery::PlayFlight)
        .Method("StopFlight", &WidgetGallery::StopFlight)
        .Method("OnToggle_Music", &WidgetGallery::OnToggle_Music)
        .Method("OnToggle_Effects", &WidgetGallery::OnToggle_Effects)
        .Method("ShowSkin", &WidgetGallery::ShowSkin)
        .Method("Buy", &WidgetGallery::Buy)
        .Method("ConfirmName", &WidgetGallery::ConfirmName)
        .Method("ShowToast", &WidgetGallery::ShowToast);
    registry.Register<GalleryListRow>("GalleryListRow");
    registry.Register<GalleryListSource>("GalleryListSource")
        .Method("JumpToRow", &GalleryListSource::JumpToRow)
        .Method("Reload", &GalleryListSource::Reload);
    registry.Register<PlaybackReadout>("PlaybackReadout");
    // A script command, not a component, so it goes into the novel engine's registry.
    engine::novel::CommandRegistry::Instance().Register<CommandCatchStar>("CommandCatchStar");
}

} // namespace lumivale
