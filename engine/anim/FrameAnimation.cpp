/*
 * Turns elapsed play time into a frame index and puts that frame's sprite on the object. Play
 * resets the clock, Advance adds to it and works the index out afresh from the total, and
 * ShowFrame writes the sprite. The names come from Frames, which returns either the explicit list
 * or names probed in the sprite library.
 */
#include "engine/anim/FrameAnimation.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

const std::vector<std::string>& FrameAnimation::Frames() const {
    if (!frames.empty() || sheet.empty()) return frames;
    // The probed names are kept until `sheet` changes, also when none was found. Probing counts up
    // from 0 and ends at the first missing number, so frames after a gap are left out.
    if (m_sheetFramesOf != sheet) {
        m_sheetFrames.clear();
        SpriteLibrary& library = SpriteLibrary::Instance();
        for (int i = 0;; ++i) {
            std::string name = sheet + "/" + std::to_string(i);
            if (!library.Has(name)) break;
            m_sheetFrames.push_back(std::move(name));
        }
        m_sheetFramesOf = sheet;
    }
    return m_sheetFrames;
}

void FrameAnimation::ShowFrame() {
    const auto& list = Frames();
    if (list.empty()) return;
    const std::string& name = list[static_cast<std::size_t>(m_frame)];
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
        if (renderer->sprite.Name() != name) renderer->SetSprite(name);
    } else if (auto* image = GetComponent<Image>()) {
        if (image->sprite.Name() != name) image->SetSprite(name);
    }
}

void FrameAnimation::SetFrame(int frame) {
    const int count = FrameCount();
    if (count == 0) return;
    // The second modulo brings negative frames into range: with 4 frames, -1 gives (-1 + 4) % 4 =
    // 3.
    m_frame = ((frame % count) + count) % count;
    ShowFrame();
}

void FrameAnimation::Play() {
    m_time = 0;
    m_playing = FrameCount() > 0;
    SetFrame(0);
}

void FrameAnimation::Stop() { m_playing = false; }

void FrameAnimation::Advance(float seconds) {
    if (!m_playing || framesPerSecond <= 0) return;
    const int count = FrameCount();
    if (count == 0) return;
    m_time += seconds;
    long step = static_cast<long>(std::floor(m_time * framesPerSecond));
    // Ping-pong runs 0 … n-1 … 1 and again; a cycle has 2n-2 frames.
    long cycle = pingPong && count > 1 ? 2L * count - 2 : count;
    // With 4 frames, ping-pong has a cycle of 6 and ends at step 6, back on frame 0. Without it,
    // play ends at step 3, as soon as the last frame comes up.
    if (!loop && step >= cycle - (pingPong && count > 1 ? 0 : 1)) {
        m_frame = pingPong && count > 1 ? 0 : count - 1;
        ShowFrame();
        m_playing = false;
        // Raised after m_playing is cleared, so a listener may call Play again.
        onFinished.Raise();
        return;
    }
    long within = step % cycle;
    // The way back is mirrored: with 4 frames, step 4 of 6 shows frame 6 - 4 = 2.
    m_frame = static_cast<int>(within < count ? within : cycle - within);
    ShowFrame();
}

void FrameAnimation::OnEnable() {
    AnimatedBehaviour::OnEnable();
    if (playOnEnable) Play();
}

void FrameAnimation::OnDisable() {
    AnimatedBehaviour::OnDisable();
    m_playing = false;
}

void FrameAnimation::Fields(FieldVisitor& v) {
    v.Field("frames", frames);
    v.Field("sheet", sheet);
    v.Field("framesPerSecond", framesPerSecond);
    v.Field("loop", loop);
    v.Field("pingPong", pingPong);
    v.Field("playOnEnable", playOnEnable);
    v.Field("unscaledTime", unscaledTime);
}

} // namespace engine
