/*
 * Registers EmbeddedWebView with the component registry when called, not during static
 * initialisation.
 */
#include "engine/web/WebComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/web/EmbeddedWebView.h"

namespace engine {

void RegisterWebComponents() { ComponentRegistry::Instance().Register<EmbeddedWebView>("EmbeddedWebView"); }

} // namespace engine
