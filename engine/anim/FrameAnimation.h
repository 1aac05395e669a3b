#pragma once

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace engine {

// Shows the frames of a sprite sheet one after another on the object's sprite renderer or image:
// the listed `frames`, or else every frame of `sheet` ("coin/spin" gives "coin/spin/0",
// "coin/spin/1", ... as the art's sheet recipes name them). Loops, ping-pongs or stops on the last frame.
class FrameAnimation : public AnimatedBehaviour {
public:
    std::vector<std::string> frames;
    std::string sheet;
    float framesPerSecond = 12;
    bool loop = true;
    bool pingPong = false;
    bool playOnEnable = true;
    Event<> onFinished;  // a frame animation that does not loop showed its last frame

    void Play();  // from the first frame
    void Stop();
    bool IsPlaying() const { return m_playing; }
    int Frame() const { return m_frame; }
    int FrameCount() const { return static_cast<int>(Frames().size()); }
    // Shows one frame (wrapped into the sheet).
    void SetFrame(int frame);

    void OnEnable() override;
    void OnDisable() override;
    void Advance(float seconds) override;
    void Fields(FieldVisitor& v) override;

private:
    const std::vector<std::string>& Frames() const;
    void ShowFrame();

    mutable std::vector<std::string> m_sheetFrames;
    mutable std::string m_sheetFramesOf;
    double m_time = 0;
    int m_frame = 0;
    bool m_playing = false;
};

} // namespace engine
