/*
 * Runs one film at a time as a small state machine stepped by Update. Play looks the film up and
 * leaves the state at Starting or Failing; the next Update either starts the clock and the music
 * and raises onStarted, or reports the failure and goes back to Idle. While Playing, the time
 * since that first frame decides what the screen shows, until Finish or Stop clears screen and
 * music. Event handlers may call back into the player, so the state is set before an event is
 * raised.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/VideoLibrary.h"
#include "engine/media/VideoScreen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play(const std::string& address) {
    url = address;
    Play();
}

void VideoPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warn("video: '{}' cannot play while it is disabled", GetGameObject()->Path());
        return;
    }
    Clear();
    m_time = 0;
    m_endReason = EndReason::None;
    m_error.clear();
    VideoLibrary& library = VideoLibrary::Content();
    if (!url.empty()) m_film = library.Resolve(url, m_error);
    else if (!film.empty()) m_film = library.Find(film, m_error);
    else {
        m_film = nullptr;
        m_error = "no film address or name was given";
    }
    if (!m_film) {
        Log::Warn("video: {}", m_error);
        // Nothing is raised yet: the next Update reports the error, so a caller can still add its
        // handlers after Play returns.
        m_state = State::Failing;
        return;
    }
    m_state = State::Starting;
    if (GetComponent<RectTransform>()) {
        m_screen = std::make_unique<VideoScreen>(*GetGameObject(), m_film);
        m_screen->Show(0);
    }
}

void VideoPlayer::Stop() {
    Clear();
    m_state = State::Idle;
    m_time = 0;
}

void VideoPlayer::Skip() {
    if (!IsPlaying()) return;
    m_time = Length();
    Finish(EndReason::Skipped);
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    switch (m_state) {
    case State::Idle:
        return;
    case State::Failing:
        m_state = State::Idle;
        m_endReason = EndReason::Failed;
        onError.Raise(this, m_error);
        onEnded.Raise(this);
        return;
    case State::Starting:
        m_state = State::Playing;
        // Counting from this frame and not from Play keeps the time spent reading the film from
        // cutting off its beginning. The engine:: prefix is needed because the member function
        // Time hides the class.
        m_startedAt = engine::Time::UnscaledTime();
        if (m_screen) m_screen->Show(0);
        PlayMusic();
        onStarted.Raise(this);
        // A handler of onStarted may have stopped or restarted the film, and then this first
        // progress no longer applies.
        if (m_state == State::Playing) onProgress.Raise(this, 0.f, 0.f);
        return;
    case State::Playing:
        break;
    }
    m_time = engine::Time::UnscaledTime() - m_startedAt;
    if (AudioSource* music = m_music.Get()) {
        music->SetVolume(volume);
        music->SetMute(mute);
    }
    const float length = Length();
    if (m_time >= length) {
        m_time = length;
        onProgress.Raise(this, length, 1.f);
        // The state is checked again because a progress handler may have called Stop, Skip or
        // Play.
        if (m_state == State::Playing) Finish(EndReason::Finished);
        return;
    }
    const float seconds = Time();
    if (m_screen) m_screen->Show(seconds);
    // Six seconds into a film of 24 this reports 6 and 0.25.
    onProgress.Raise(this, seconds, seconds / length);
}

void VideoPlayer::Finish(EndReason reason) {
    // Screen and state are settled before onEnded, so a handler can call Play at once to chain
    // another film. m_film and m_time are kept, so Length and Time still answer for the film that
    // ended.
    Clear();
    m_state = State::Idle;
    m_endReason = reason;
    onEnded.Raise(this);
}

void VideoPlayer::Clear() {
    m_screen.reset();
    if (AudioSource* music = m_music.Get()) music->Stop();
}

void VideoPlayer::PlayMusic() {
    if (m_film->music.empty()) return;
    auto clip = VideoLibrary::Content().Music().Get(m_film->music);
    if (!clip) return;
    AudioSource* music = m_music.Get();
    if (!music) {
        // Added when a film first has music to play, then kept in m_music for later films.
        music = GetGameObject()->AddComponent<AudioSource>();
        music->playOnAwake = false;
        m_music = music;
    }
    music->SetClip(std::move(clip));
    music->SetLoop(false);
    music->SetVolume(volume);
    music->SetMute(mute);
    music->Play();
}

void VideoPlayer::OnDisable() {
    // This also drops a failure that Update has not reported yet.
    if (m_state != State::Idle) Stop();
}

void VideoPlayer::OnDestroy() { Clear(); }

void VideoPlayer::Fields(FieldVisitor& v) {
    v.Field("url", url);
    v.Field("film", film, Catalogue::Film);
    v.Field("playOnAwake", playOnAwake);
    v.Field("volume", volume);
    v.Field("mute", mute);
}

} // namespace engine
