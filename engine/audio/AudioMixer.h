#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

// Mixes playing clips into stereo float output. Every voice has its own volume, loop and mute;
// a master volume and a soft clipper follow. Starts, stops, volume changes and loop points are
// smoothed over a few milliseconds so that nothing clicks. The output device calls Render from its
// own thread (headless, the frame loop calls Advance); everything else may be called from any thread.
class AudioMixer {
public:
    using VoiceId = std::uint32_t;
    static constexpr int kOutputChannels = 2;
    // Length of the smoothing ramps: 3 ms.
    static constexpr std::size_t kRampFrames = AudioClip::kSampleRate * 3 / 1000;

    VoiceId CreateVoice();
    // A voice still sounding fades out.
    void DestroyVoice(VoiceId voice);

    // Changing the clip stops the voice.
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
    void SetVolume(VoiceId voice, float volume);  // 0..1
    void SetLoop(VoiceId voice, bool loop);
    // A muted voice goes on playing silently.
    void SetMute(VoiceId voice, bool mute);
    // Plays from the start; a voice already playing starts over.
    void Play(VoiceId voice);
    // Back to the start; the sound fades out over a ramp, but IsPlaying is false at once.
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip; 0 when stopped.
    double Time(VoiceId voice) const;

    void SetMasterVolume(float volume);  // 0..1
    float MasterVolume() const;
    // Without a listener the output is silent, but voices go on playing.
    void SetAudible(bool audible);

    // Fills `frames` interleaved stereo frames and moves every voice on by that much.
    void Render(float* out, std::size_t frames);
    // Moves every voice on by `frames` just as Render would (positions, loops, ends, ramps), making no sound.
    void Advance(std::size_t frames);
    // Frames rendered so far: the playback clock.
    std::uint64_t RenderedFrames() const;

private:
    struct Cursor {
        std::shared_ptr<const AudioClip> clip;
        std::size_t position = 0;
        float gain = 0;
        bool loop = false;
    };
    struct Voice {
        Cursor cursor;
        float volume = 1;
        bool mute = false;
        bool playing = false;
    };

    // Adds the cursor's sound into out while moving its gain toward target; false once the clip has ended.
    static bool MixCursor(Cursor& cursor, float target, float* out, std::size_t frames);
    // The same without the sound.
    static bool AdvanceCursor(Cursor& cursor, float target, std::size_t frames);
    // Moves the voices and fading sounds on with `move` (one of the two above), ending what ended.
    template <typename Move>
    void MoveVoices(Move&& move);
    void FadeOut(Voice& voice);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    mutable std::mutex m_mutex;
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<Cursor> m_fading;  // sounds of stopped voices, fading out
    VoiceId m_nextId = 1;
    float m_masterVolume = 1;
    bool m_audible = true;
    float m_outputGain = 1;
    std::uint64_t m_renderedFrames = 0;
};

} // namespace engine
