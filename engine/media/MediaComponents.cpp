/*
 * Ties the VideoPlayer type to its name in the component registry.
 */
#include "engine/media/MediaComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

void RegisterMediaComponents() { ComponentRegistry::Instance().Register<VideoPlayer>("VideoPlayer"); }

} // namespace engine
