/*
 * Turns lines of text into speech on a worker thread and plays the result through the mixer. Speak
 * queues a request, Work takes it and has Synthesize make a clip, and Update, called every frame,
 * hands the finished clip to one mixer voice that is reused. The two sides meet in the fields
 * under m_mutex. Each Speak or Stop raises m_wanted, and work carrying an older number is dropped,
 * so a late result cannot play over a newer line.
 */
#include "engine/novel/NovelVoice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace engine::novel {

namespace {

// espeak-ng hands its samples to a plain function; one synthesis runs at a time, on the voice thread.
thread_local std::vector<short>* t_samples = nullptr;
thread_local const std::uint64_t* t_wanted = nullptr;
thread_local std::uint64_t t_current = 0;

// Called by espeak-ng with each chunk of samples; the chunk may be null or empty at the end of a
// synthesis, hence the checks. Returning 1 makes espeak-ng abandon the rest.
int CollectSamples(short* samples, int count, espeak_EVENT*) {
    if (t_samples && samples && count > 0) t_samples->insert(t_samples->end(), samples, samples + count);
    // A newer line asks for the voice: stop making this one.
    return t_wanted && *t_wanted != t_current ? 1 : 0;
}

} // namespace

NovelVoice::NovelVoice() = default;

// The lock must be released before the join, since Work needs it to see m_quit. Raising m_wanted
// also cuts short a synthesis in progress, so the join does not wait for a whole line.
NovelVoice::~NovelVoice() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_wanted;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (m_voice) {
        if (AudioSystem* audio = AudioSystem::Current()) audio->Mixer().DestroyVoice(m_voice);
    }
}

void NovelVoice::Speak(const std::string& text, const VoiceSettings& voice) {
    // Comes before the lock because Stop takes the same non-recursive mutex, and before the empty
    // check so that a line without a voice still silences the last one.
    Stop();
    if (voice.name.empty() || text.empty()) return;
    std::lock_guard lock(m_mutex);
    if (m_failed) return;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Work(); });
    m_queue.clear();
    // The request carries the number Stop has just raised m_wanted to.
    m_queue.push_back({m_wanted, text, voice});
    m_wake.notify_all();
}

void NovelVoice::Stop() {
    {
        std::lock_guard lock(m_mutex);
        ++m_wanted;
        m_queue.clear();
        m_ready.reset();
    }
    if (m_voice) {
        if (AudioSystem* audio = AudioSystem::Current()) audio->Mixer().Stop(m_voice);
    }
}

bool NovelVoice::IsSpeaking() const {
    {
        std::lock_guard lock(m_mutex);
        // Covers the time from the request to the start of playback: queued, being made, or made
        // but not yet fetched by Update. A cancelled synthesis may still be running, but its id no
        // longer matches and does not count.
        if (!m_queue.empty() || m_ready || (m_busy && m_busyId == m_wanted)) return true;
    }
    AudioSystem* audio = AudioSystem::Current();
    return m_voice && audio && audio->Mixer().IsPlaying(m_voice);
}

void NovelVoice::Update() {
    std::shared_ptr<AudioClip> clip;
    {
        std::lock_guard lock(m_mutex);
        if (!m_ready || m_readyId != m_wanted) return;
        clip = std::move(m_ready);
    }
    AudioSystem* audio = AudioSystem::Get();
    if (!audio) return;
    AudioMixer& mixer = audio->Mixer();
    if (!m_voice) m_voice = mixer.CreateVoice();
    m_lastSeconds = clip->Length();
    mixer.SetClip(m_voice, clip);
    mixer.Play(m_voice);
}

void NovelVoice::Work() {
    t_wanted = &m_wanted;
    bool started = false;
    int sampleRate = 22050;
    while (true) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_busy = false;
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            // Tested before the queue is read, so a request still waiting at shutdown is dropped.
            if (m_quit) break;
            request = std::move(m_queue.front());
            m_queue.clear();
            m_busy = true;
            m_busyId = request.id;
        }
        if (!started) {
            started = true;
            // Started here on the first request, so the slow start does not hold up the caller and
            // a game that never speaks does not pay for it. The return value is the sample rate,
            // or negative on failure.
            sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
            if (sampleRate <= 0) {
                Log::Error("novel: espeak-ng could not start; lines are not read aloud");
                std::lock_guard lock(m_mutex);
                m_failed = true;
                m_busy = false;
                break;
            }
            espeak_SetSynthCallback(CollectSamples);
        }
        std::shared_ptr<AudioClip> clip = Synthesize(request, sampleRate);
        std::lock_guard lock(m_mutex);
        // Checked again under the lock, because Stop may have come after the last callback.
        if (clip && request.id == m_wanted) {
            m_ready = std::move(clip);
            m_readyId = request.id;
        }
    }
    if (started) espeak_Terminate();
}

std::shared_ptr<AudioClip> NovelVoice::Synthesize(const Request& request, int sampleRate) {
    // An unknown voice name falls back to English; only when that is missing too is the line left
    // silent.
    if (espeak_SetVoiceByName(request.voice.name.c_str()) != EE_OK && espeak_SetVoiceByName("en") != EE_OK) return nullptr;
    espeak_SetParameter(espeakRATE, request.voice.speed, 0);
    espeak_SetParameter(espeakPITCH, request.voice.pitch, 0);
    std::vector<short> samples;
    t_samples = &samples;
    t_current = request.id;
    // The size counts the closing zero byte. In synchronous mode the call returns after the last
    // callback, so the local vector outlives its use.
    espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    t_samples = nullptr;
    if (samples.empty()) return nullptr;
    // espeak-ng speaks at its own rate; the mixer takes one rate for every clip.
    const double step = static_cast<double>(sampleRate) / AudioClip::kSampleRate;
    std::vector<float> out(static_cast<std::size_t>(samples.size() / step));
    // Linear interpolation between neighbouring samples. With a step of 0.5, output 3 reads
    // position 1.5, halfway between samples 1 and 2. The min keeps the last position from reading
    // past the end.
    for (std::size_t i = 0; i < out.size(); ++i) {
        double at = i * step;
        std::size_t k = static_cast<std::size_t>(at);
        double f = at - k;
        double a = samples[k], b = samples[std::min(k + 1, samples.size() - 1)];
        out[i] = static_cast<float>((a + (b - a) * f) / 32768.0 * 0.9);
    }
    return std::make_shared<AudioClip>("novel/voice", 1, std::move(out));
}

} // namespace engine::novel
