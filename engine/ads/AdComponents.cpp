/*
 * Registers the ad components by name and exposes the card's close method, so that content can
 * call it.
 */
#include "engine/ads/AdComponents.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdService.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAdComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<AdService>("AdService");
    registry.Register<AdCard>("AdCard").Method("OnBtn_Close", &AdCard::OnBtn_Close);
}

} // namespace engine
