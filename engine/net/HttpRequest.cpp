/*
 * A request's results are written without a lock and become readable through the done flag.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

const std::string& HttpRequest::Empty() {
    static const std::string empty;
    return empty;
}

float HttpRequest::Progress() const {
    if (IsDone()) return 1.f;
    const auto expected = m_expected.load(std::memory_order_relaxed);
    // The length is unknown or zero, and must not be divided by.
    if (expected <= 0) return 0.f;
    const float fraction = static_cast<float>(m_received.load(std::memory_order_relaxed)) / static_cast<float>(expected);
    return fraction < 1.f ? fraction : 1.f;
}

void HttpRequest::Finish(HttpTransportError error, std::string errorText, long status) {
    m_transportError = error;
    m_errorText = std::move(errorText);
    m_status = error == HttpTransportError::None ? status : 0;
    if (error != HttpTransportError::None) m_body.clear();
    // Must stay last: the release pairs with the acquire in IsDone, so a thread that sees true
    // also sees the fields written above.
    m_done.store(true, std::memory_order_release);
}

} // namespace engine
