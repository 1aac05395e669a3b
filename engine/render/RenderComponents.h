#pragma once

namespace engine {

// Registers Camera, SpriteRenderer and ParticleSystem with the component registry.
void RegisterRenderComponents();

} // namespace engine
