#pragma once

namespace engine {

// Where the mixer's output goes: a sound device, or nowhere (headless).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Called once a frame with the frame's real (unscaled) duration.
    virtual void Update(double seconds) {}
    virtual const char* Name() const = 0;
};

} // namespace engine
