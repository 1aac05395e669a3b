#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

class AdService;

// One named ad unit of the advertising service. The service owns it; callers keep shared handles.
class AdPlacement {
public:
    enum class State { Empty, Requesting, Ready, Showing };

    AdPlacement(std::string name, AdService* service);

    const std::string& Name() const { return m_name; }
    State CurrentState() const { return m_state; }
    bool IsContentReady() const { return m_state == State::Ready; }

    // Asks for content; ContentReady (or RequestFailed) follows a moment later.
    void RequestContent();
    // Shows the ready content; false when there is none or another ad is on screen.
    bool Show();

private:
    friend class AdService;
    std::string m_name;
    Ref<AdService> m_service;
    State m_state = State::Empty;
    bool m_inFlight = false;   // a request (or a retry) is under way
    bool m_nextReady = false;  // content arrived while this placement was on screen
};

} // namespace engine
