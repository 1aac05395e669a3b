#pragma once

namespace engine {

// Registers Camera, SpriteRenderer, ParticleSystem and WorldText with the component registry.
void RegisterRenderComponents();

} // namespace engine
