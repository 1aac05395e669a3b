/*
 * Keeps a table of voices and a list of fading sounds, and either mixes both into stereo output or
 * moves them on silently. Every public call takes the one mutex, so a change made on another
 * thread lands between two blocks. Render and Advance each hand a per-cursor step to MoveVoices,
 * which picks the target gain and retires what has ended; the master gain is applied to the sum.
 * Stopping, restarting or replacing a sounding clip leaves a copy of its cursor in the fading
 * list, which runs down to zero on its own.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Gain change per frame: going from 0 to 1 takes a whole ramp, from 0.5 to 0.75 a quarter of one.
constexpr float kRampStep = 1.f / static_cast<float>(AudioMixer::kRampFrames);
constexpr float kKnee = 0.8f;
// For very large inputs the bend rounds to 1 in float, so the result is held just below it.
constexpr float kCeiling = 0.99997f;

// A loop that does not run on into its own start is crossfaded: its last ramp blends into the
// frames after its first ramp, where playback then goes on.
bool Crossfades(const AudioClip& clip, bool loop) {
    // The length test keeps the first and last ramps apart, and makes sure that a wrap to the end
    // of the first ramp lands inside the clip. Shorter loops wrap straight to frame 0.
    return loop && !clip.SeamlessLoop() && clip.Frames() > 4 * AudioMixer::kRampFrames;
}

float MoveToward(float value, float target) {
    if (value < target) return std::min(target, value + kRampStep);
    if (value > target) return std::max(target, value - kRampStep);
    return value;
}

// Linear below the knee, then bending smoothly toward full scale without reaching it.
float SoftClip(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kKnee) return x;
    // An input of 1 gives over = 1 and comes out as 0.9; an input of 2 gives over = 6 and comes
    // out near 0.971. The curve leaves the knee with slope 1, so it joins the linear part without
    // a corner.
    const float over = (magnitude - kKnee) / (1.f - kKnee);
    const float bent = kKnee + (1.f - kKnee) * over / (1.f + over);
    return std::copysign(std::min(bent, kCeiling), x);
}
} // namespace

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    std::lock_guard lock(m_mutex);
    // Ids start at 1, so the 0 of a source that has no voice yet matches nothing here.
    const VoiceId id = m_nextId++;
    m_voices.emplace(id, Voice{});
    return id;
}

void AudioMixer::DestroyVoice(VoiceId voice) {
    std::lock_guard lock(m_mutex);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    // Must come before the erase: it copies the cursor, whose shared pointer then keeps the clip
    // alive until the fade is over.
    FadeOut(it->second);
    m_voices.erase(it);
}

// The caller must hold m_mutex for as long as it uses the pointer. An unknown id gives null, which
// callers treat as nothing to do.
AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

void AudioMixer::FadeOut(Voice& voice) {
    // A voice at gain 0, muted or not yet rendered, has nothing to fade. The copy keeps its own
    // position and loop flag, so later changes to the voice do not touch it.
    if (voice.playing && voice.cursor.gain > 0) m_fading.push_back(voice.cursor);
    voice.playing = false;
    voice.cursor.position = 0;
    voice.cursor.gain = 0;
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(m_mutex);
    if (Voice* voice = Find(id)) {
        FadeOut(*voice);
        voice->cursor.clip = std::move(clip);
    }
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(m_mutex);
    if (Voice* voice = Find(id)) voice->volume = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(m_mutex);
    if (Voice* voice = Find(id)) voice->cursor.loop = loop;
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
    std::lock_guard lock(m_mutex);
    if (Voice* voice = Find(id)) voice->mute = mute;
}

void AudioMixer::Play(VoiceId id) {
    std::lock_guard lock(m_mutex);
    Voice* voice = Find(id);
    if (!voice) return;
    FadeOut(*voice);
    // MixCursor and AdvanceCursor use the clip unchecked, so a voice may only count as playing
    // with a clip of at least one frame. The gain is 0 after FadeOut, so the new start ramps in
    // while the old sound ramps out.
    voice->playing = voice->cursor.clip && voice->cursor.clip->Frames() > 0;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(m_mutex);
    if (Voice* voice = Find(id)) FadeOut(*voice);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(m_mutex);
    const Voice* voice = Find(id);
    return voice && voice->playing;
}

double AudioMixer::Time(VoiceId id) const {
    std::lock_guard lock(m_mutex);
    const Voice* voice = Find(id);
    if (!voice || !voice->playing) return 0;
    return static_cast<double>(voice->cursor.position) / AudioClip::kSampleRate;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(m_mutex);
    m_masterVolume = std::clamp(volume, 0.f, 1.f);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(m_mutex);
    return m_masterVolume;
}

void AudioMixer::SetAudible(bool audible) {
    std::lock_guard lock(m_mutex);
    m_audible = audible;
}

std::uint64_t AudioMixer::RenderedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_renderedFrames;
}

// Expects a position inside the clip, and leaves it inside whenever it returns true.
bool AudioMixer::MixCursor(Cursor& cursor, float target, float* out, std::size_t frames) {
    const AudioClip& clip = *cursor.clip;
    const std::size_t length = clip.Frames();
    const bool crossfade = Crossfades(clip, cursor.loop);
    const std::size_t edge = std::min(kRampFrames, length);
    const std::size_t edgeStart = length - edge;
    for (std::size_t i = 0; i < frames; ++i) {
        cursor.gain = MoveToward(cursor.gain, target);
        const std::size_t position = cursor.position;
        float left = clip.Sample(position, 0);
        float right = clip.Sample(position, 1);
        if (position >= edgeStart && crossfade) {
            const std::size_t start = position - edgeStart;
            // With 1000 frames and a ramp of 100, frame 900 takes 1/100 of frame 0, and frame 999
            // is wholly frame 99. Playback then goes on at frame 100, so no step is heard.
            const float into = static_cast<float>(start + 1) / static_cast<float>(edge);
            left += (clip.Sample(start, 0) - left) * into;
            right += (clip.Sample(start, 1) - right) * into;
        } else if (position >= edgeStart && !cursor.loop) {
            // A clip that stops short still ends at silence.
            const float remaining = static_cast<float>(length - position) / static_cast<float>(edge);
            left *= remaining;
            right *= remaining;
        }
        out[2 * i] += left * cursor.gain;
        out[2 * i + 1] += right * cursor.gain;
        if (++cursor.position >= length) {
            if (!cursor.loop) return false;
            // The first ramp was already heard in the blend, so a crossfaded loop skips it;
            // starting at 0 would play it twice.
            cursor.position = crossfade ? edge : 0;
        }
    }
    return true;
}

bool AudioMixer::AdvanceCursor(Cursor& cursor, float target, std::size_t frames) {
    const AudioClip& clip = *cursor.clip;
    const std::size_t length = clip.Frames();
    const std::size_t left = length - cursor.position;
    // Reaching the end exactly counts as ending, just as in MixCursor, where the position is
    // tested after each frame.
    const bool ends = !cursor.loop && frames >= left;
    // The gain settles within a ramp: stepping it as mixing does keeps both in step to the frame.
    const std::size_t moved = ends ? left : frames;
    for (std::size_t i = 0; i < moved && cursor.gain != target; ++i) cursor.gain = MoveToward(cursor.gain, target);
    if (ends) return false;
    if (frames < left) {
        cursor.position += frames;
        return true;
    }
    const std::size_t wrapTo = Crossfades(clip, true) ? std::min(kRampFrames, length) : 0;
    // After the first wrap a round is length - wrapTo frames long. With 1000 frames, a ramp of 100
    // and position 950, advancing by 1000 uses 50 to reach the end; the other 950 are one round of
    // 900 plus 50, giving 150. The divisor cannot be 0, since wrapTo is nonzero only for clips
    // longer than four ramps.
    cursor.position = wrapTo + (frames - left) % (length - wrapTo);
    return true;
}

// Runs under the caller's lock. Sharing this loop keeps Render and Advance alike in how voices end
// and fades are dropped.
template <typename Move>
void AudioMixer::MoveVoices(Move&& move) {
    for (auto& [id, voice] : m_voices) {
        if (!voice.playing) continue;
        // Mute only moves the target to 0, so the position runs on and unmuting ramps back in at
        // the right place.
        const float target = voice.mute ? 0.f : voice.volume;
        if (!move(voice.cursor, target)) {
            voice.playing = false;
            voice.cursor.position = 0;
            voice.cursor.gain = 0;
        }
    }
    for (auto& cursor : m_fading) {
        // A clip that ends in mid-fade must not be moved again, so its gain is zeroed for the
        // erase below.
        if (!move(cursor, 0.f)) cursor.gain = 0;
    }
    std::erase_if(m_fading, [](const Cursor& cursor) { return cursor.gain <= 0; });
}

void AudioMixer::Render(float* out, std::size_t frames) {
    // Voices add into the buffer, so it has to start at zero.
    std::fill(out, out + frames * kOutputChannels, 0.f);
    std::lock_guard lock(m_mutex);
    MoveVoices([&](Cursor& cursor, float target) { return MixCursor(cursor, target, out, frames); });
    const float outputTarget = m_audible ? m_masterVolume : 0.f;
    for (std::size_t i = 0; i < frames; ++i) {
        m_outputGain = MoveToward(m_outputGain, outputTarget);
        // The clipper comes after the output gain, so a lower master volume also lowers how much
        // of a loud mix gets bent.
        out[2 * i] = SoftClip(out[2 * i] * m_outputGain);
        out[2 * i + 1] = SoftClip(out[2 * i + 1] * m_outputGain);
    }
    m_renderedFrames += frames;
}

void AudioMixer::Advance(std::size_t frames) {
    std::lock_guard lock(m_mutex);
    MoveVoices([&](Cursor& cursor, float target) { return AdvanceCursor(cursor, target, frames); });
    const float outputTarget = m_audible ? m_masterVolume : 0.f;
    // Same steps as in Render, but it stops once the target is reached, so a long advance costs at
    // most one ramp here.
    for (std::size_t i = 0; i < frames && m_outputGain != outputTarget; ++i) m_outputGain = MoveToward(m_outputGain, outputTarget);
    m_renderedFrames += frames;
}

} // namespace engine
