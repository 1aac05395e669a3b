#pragma once

#include "engine/novel/Cast.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::novel {

// Reads lines aloud with espeak-ng into the engine's mixer. Speech is made on a thread of its own
// and played on the main thread; a new line cuts off the one before.
class NovelVoice {
public:
    NovelVoice();
    ~NovelVoice();

    // Starts reading `text` in that voice (an empty voice name reads nothing).
    void Speak(const std::string& text, const VoiceSettings& voice);
    void Stop();
    // Speech is being made or played.
    bool IsSpeaking() const;
    // Plays speech that is ready; called once a frame.
    void Update();
    // Length of the speech played last, in seconds (0 before any).
    double LastSpeechSeconds() const { return m_lastSeconds; }

private:
    struct Request {
        std::uint64_t id = 0;
        std::string text;
        VoiceSettings voice;
    };
    void Work();
    std::shared_ptr<AudioClip> Synthesize(const Request& request, int sampleRate);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;
    bool m_failed = false;                    // espeak-ng did not start: say so once, then stay silent
    std::uint64_t m_wanted = 0;               // the request that counts
    std::vector<Request> m_queue;             // at most one: the newest
    std::shared_ptr<AudioClip> m_ready;       // made for m_readyId
    std::uint64_t m_readyId = 0;
    std::uint32_t m_voice = 0;                // in the mixer
    bool m_busy = false;                      // the thread is making speech for m_busyId
    std::uint64_t m_busyId = 0;
    double m_lastSeconds = 0;
};

} // namespace engine::novel
