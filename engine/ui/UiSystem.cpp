/*
 * Ties the UI tree and its pointer events to the frame, registering as a render overlay for as
 * long as it lives.
 */
#include "engine/ui/UiSystem.h"

#include "engine/render/Screen.h"

namespace engine {

namespace {
UiSystem* g_current = nullptr;
}

UiSystem::UiSystem() {
    g_current = this;
    if (RenderSystem* render = RenderSystem::Current()) render->AddOverlay(this);
}

UiSystem::~UiSystem() {
    if (RenderSystem* render = RenderSystem::Current()) render->RemoveOverlay(this);
    // A newer system may have taken the slot; destroying an older one must leave that in place.
    if (g_current == this) g_current = nullptr;
}

UiSystem* UiSystem::Current() { return g_current; }

void UiSystem::Layout() { m_tree.Build(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())); }

void UiSystem::OnFrameBegin() { m_events.Process(); }
void UiSystem::OnLayout() { Layout(); }
void UiSystem::DrawOverlay(RenderDevice& device) { m_tree.Draw(device, m_list); }

} // namespace engine
