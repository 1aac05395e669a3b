/*
 * Passes requests and shows on to the service; with no service, a request does nothing and Show
 * returns false.
 */
#include "engine/ads/AdPlacement.h"

#include "engine/ads/AdService.h"

namespace engine {

AdPlacement::AdPlacement(std::string name, AdService* service) : m_name(std::move(name)), m_service(service) {}

void AdPlacement::RequestContent() {
    if (auto* service = m_service.Get()) service->RequestContent(*this);
}

bool AdPlacement::Show() {
    auto* service = m_service.Get();
    return service && service->Show(*this);
}

} // namespace engine
