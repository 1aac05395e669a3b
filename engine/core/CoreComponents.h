#pragma once

namespace engine {

// Registers the core component types content files may name (ObjectPool).
void RegisterCoreComponents();

} // namespace engine
