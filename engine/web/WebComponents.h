#pragma once

namespace engine {

// Registers the web view (EmbeddedWebView) by name.
void RegisterWebComponents();

} // namespace engine
