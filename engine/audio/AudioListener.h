#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// The ears of the scene: sound is heard only while at least one listener is enabled on an active object.
class AudioListener : public Behaviour {
public:
    void OnEnable() override { ++s_enabled; }
    void OnDisable() override { --s_enabled; }
    static int EnabledCount() { return s_enabled; }

private:
    static inline int s_enabled = 0;
};

} // namespace engine
