/*
 * Enters the render components in the component registry under their names, with the methods
 * offered by name, and hooks sprites into asset preparation, so that needed pictures can be
 * painted ahead of use.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/PreparedAssets.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace engine {

void RegisterRenderComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Camera>("Camera");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<ParticleSystem>("ParticleSystem")
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", [](ParticleSystem& particles) { particles.Stop(); });
    PreparedAssets::AddPreparer("sprites", [](const AssetNeeds& needs, PreparedAssets& out) {
        // Prepare returns null for a sprite that is already there or has no recipe.
        for (const auto& name : needs.Sprites()) out.Add(SpriteLibrary::Instance().Prepare(name));
    });
    registry.Register<WorldText>("WorldText").Method("SetText", &WorldText::SetText);
}

} // namespace engine
