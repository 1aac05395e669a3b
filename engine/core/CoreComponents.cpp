/*
 * Ties the name "ObjectPool" to its C++ type in the shared ComponentRegistry.
 */
#include "engine/core/CoreComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ObjectPool.h"

namespace engine {

void RegisterCoreComponents() { ComponentRegistry::Instance().Register<ObjectPool>("ObjectPool"); }

} // namespace engine
