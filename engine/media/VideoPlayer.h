#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoSequence.h"

#include <memory>
#include <string>

namespace engine {

class AudioSource;
class VideoScreen;

// Plays a film of content/video. The film is named by an address (`url`, e.g. from remote
// configuration; see VideoLibrary for how an address names a film) or, without one, by `film`.
// On an object with a RectTransform under a canvas the film shows in that rectangle; elsewhere it
// only keeps time. Time is real time: the time scale does not slow a film.
//
// Events come from the frame loop: `onStarted` on the first frame of a film, `onProgress` on every
// frame it plays (seconds, 0..1), `onEnded` when it ran to its end or was skipped. A film that
// cannot be found or read raises `onError` and then `onEnded`, so no one waits for it forever.
class VideoPlayer : public Behaviour {
public:
    enum class EndReason { None, Finished, Skipped, Failed };

    std::string url;
    std::string film;
    bool playOnAwake = false;
    float volume = 1;
    bool mute = false;

    Event<VideoPlayer*> onStarted;
    Event<VideoPlayer*, float, float> onProgress;  // seconds into the film, fraction of it
    Event<VideoPlayer*> onEnded;
    Event<VideoPlayer*, const std::string&> onError;

    VideoPlayer();
    ~VideoPlayer() override;

    // Plays the film of `url` (or `film`) from its start; a film already playing starts over.
    void Play();
    void Play(const std::string& address);
    // Stops at once without an end event.
    void Stop();
    // Ends the film now, as if it had run out: `onEnded` is raised.
    void Skip();

    // From Play until the film ends, is stopped or skipped; false for a film that cannot play.
    bool IsPlaying() const { return m_state == State::Starting || m_state == State::Playing; }
    // Seconds into the film.
    float Time() const { return static_cast<float>(m_time); }
    float Length() const { return m_film ? m_film->duration : 0; }
    const VideoSequence* Film() const { return m_film.get(); }
    EndReason LastEndReason() const { return m_endReason; }
    const std::string& LastError() const { return m_error; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    enum class State { Idle, Starting, Playing, Failing };

    void Begin();
    void Finish(EndReason reason);
    void Clear();
    void PlayMusic();

    State m_state = State::Idle;
    std::shared_ptr<const VideoSequence> m_film;
    double m_time = 0;
    double m_startedAt = 0;  // unscaled clock time of the film's first frame
    EndReason m_endReason = EndReason::None;
    std::string m_error;
    std::unique_ptr<VideoScreen> m_screen;
    Ref<AudioSource> m_music;
};

} // namespace engine
