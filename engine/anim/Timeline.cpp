/*
 * Drives the tracks of a shared asset on scene objects. Rebind resolves the tracks into m_bound,
 * whose entries stand at the same index as the asset's tracks. In a step, Advance moves the time,
 * Pass fires the keys and sounds crossed, and Show then sets active flags and clip poses for the
 * new time. Keys run outside code that may play, pause, stop or move this timeline; those calls
 * bump m_moves, and a step that finds it changed gives up instead of overwriting the new state.
 */
#include "engine/anim/Timeline.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/EventActions.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PathRoot.h"

#include <algorithm>
#include <cmath>

namespace engine {

double Timeline::Duration() const { return timeline ? timeline->Duration() : 0.0; }

void Timeline::BindIfChanged() {
    if (m_boundAsset != timeline) Rebind();
}

void Timeline::Rebind() {
    m_bound.clear();
    m_boundAsset = timeline;
    if (!timeline || !GetGameObject()) return;
    PathRoot paths = PathRoot::OfObject(GetGameObject());
    for (const TimelineTrack& track : timeline->Tracks()) {
        BoundTrack bound;
        // Event tracks get no warning, because their actions are bound from the timeline's own
        // object and not from the track's target.
        GameObject* target = paths.Resolve(track.target);
        if (!target && track.kind != TimelineTrack::Kind::Event)
            Log::Warn("timeline {} on {}: no object at '{}'", timeline->Name(), GetGameObject()->Path(), track.target);
        bound.target = target;
        for (const TimelineClip& entry : track.clips) bound.clips.emplace_back(entry.clip, target);
        auto keys = std::make_shared<std::vector<ActionList>>();
        for (const TimelineEventKey& key : track.keys)
            keys->push_back(EventActions::Bind(key.actions, GetGameObject(), "timeline " + timeline->Name()));
        bound.keys = std::move(keys);
        m_bound.push_back(std::move(bound));
    }
}

void Timeline::Play() {
    if (!timeline) return;
    BindIfChanged();
    // Rewinds only when play rests at the end; after a Pause in the middle it goes on from m_time.
    if (!m_playing && m_time >= Duration()) {
        m_time = 0;
        m_atStart = true;
    }
    m_playing = true;
    ++m_moves;
    Show(m_time);
}

void Timeline::Pause() {
    m_playing = false;
    ++m_moves;
}

void Timeline::Stop() {
    m_playing = false;
    m_time = 0;
    m_atStart = true;
    ++m_moves;
    // The clock is rewound but Show is not called, so objects keep the state they were last given.
    for (auto& source : m_sounding)
        if (source) source->Stop();
    m_sounding.clear();
}

void Timeline::SetTime(double seconds) {
    m_time = std::clamp(seconds, 0.0, Duration());
    // A jump to 0 counts as a fresh start, so keys at 0 fire on the next step. After a jump to 3,
    // a key at exactly 3 does not, as the step covers (3, to].
    m_atStart = m_time <= 0;
    ++m_moves;
    BindIfChanged();
    Show(m_time);
}

void Timeline::PlaySound(BoundTrack& bound, const TimelineSound& sound) {
    GameObject* target = bound.target.Get();
    if (!target) return;
    auto* source = target->GetComponent<AudioSource>();
    if (!source) {
        source = target->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->SetClip(sound.clip);
    source->SetVolume(sound.volume);
    source->Play();
    // A source is listed once, however many sounds it plays; a further sound on the same target
    // reuses it and replaces its clip.
    if (std::find(m_sounding.begin(), m_sounding.end(), Ref<AudioSource>(source)) == m_sounding.end()) m_sounding.emplace_back(source);
}

bool Timeline::Pass(double from, double to) {
    struct Due {
        double time;
        std::size_t track;
        std::size_t index;
    };
    std::vector<Due> due;
    const std::shared_ptr<const TimelineAsset> asset = timeline;  // kept while calls run
    const auto& tracks = asset->Tracks();
    // Open at `from` and closed at `to`, so a key where two steps meet fires once: (0.9, 1.0] has
    // the key at 1.0, (1.0, 1.1] does not.
    auto passed = [&](double t) { return t > from && t <= to; };
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        for (std::size_t k = 0; k < tracks[i].keys.size(); ++k)
            if (passed(tracks[i].keys[k].time)) due.push_back({tracks[i].keys[k].time, i, k});
        for (std::size_t k = 0; k < tracks[i].sounds.size(); ++k)
            if (passed(tracks[i].sounds[k].start)) due.push_back({tracks[i].sounds[k].start, i, k});
    }
    // What is due was gathered track by track, so the sort brings it into time order across
    // tracks. Being stable, it leaves equal times in track order, then in their order within the
    // track.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
    const unsigned moves = m_moves;
    for (const Due& d : due) {
        const TimelineTrack& track = tracks[d.track];
        if (track.kind == TimelineTrack::Kind::Event) {
            std::shared_ptr<const std::vector<ActionList>> keys = m_bound[d.track].keys;
            (*keys)[d.index].Invoke();
            const std::string& name = track.keys[d.index].name;
            // The key's own actions may have moved or disabled the timeline, in which case its
            // name is not raised either.
            if (!name.empty() && moves == m_moves && IsActiveAndEnabled()) onEvent.Raise(name);
        } else {
            PlaySound(m_bound[d.track], track.sounds[d.index]);
        }
        // OnDisable does not bump m_moves, so the enabled state has to be tested as well.
        if (moves != m_moves || !IsActiveAndEnabled()) return false;
    }
    return true;
}

void Timeline::Show(double time) {
    if (!timeline) return;
    const auto& tracks = timeline->Tracks();
    const float t = static_cast<float>(time);
    for (std::size_t i = 0; i < tracks.size() && i < m_bound.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        GameObject* target = m_bound[i].target.Get();
        if (!target) continue;
        if (track.kind == TimelineTrack::Kind::Active) {
            // A span holds its start but not its end: [1, 2) is active at 1 and inactive at 2.
            bool inside = std::any_of(track.spans.begin(), track.spans.end(), [&](const auto& s) { return t >= s.first && t < s.second; });
            target->SetActive(inside);
        } else if (track.kind == TimelineTrack::Kind::Clip) {
            // The last entry that has begun shows; past its end it holds its last pose.
            auto next = std::upper_bound(track.clips.begin(), track.clips.end(), t, [](float v, const TimelineClip& c) { return v < c.start; });
            // Before its first entry a clip track leaves the target untouched.
            if (next == track.clips.begin()) continue;
            std::size_t index = static_cast<std::size_t>(next - track.clips.begin()) - 1;
            const TimelineClip& entry = track.clips[index];
            // With start 2, duration 3, clipIn 0.5 and speed 2, time 4 gives 0.5 + 2 * 2 = 4.5;
            // from time 5 on, the min keeps it at 6.5.
            double local = entry.clipIn + std::min(t - entry.start, entry.duration) * entry.speed;
            m_bound[i].clips[index].Sample(entry.clip->LocalTime(local));
        }
    }
}

void Timeline::Advance(float seconds) {
    if (!m_playing || !timeline) return;
    BindIfChanged();
    const double duration = Duration();
    // The range is open at its lower end, so a fresh start begins at -1 to let keys at 0 through.
    const double from = m_atStart ? -1.0 : m_time;
    double to = m_time + static_cast<double>(seconds) * speed;
    m_atStart = false;
    if (to < duration) {
        // Set before Pass, so that a listener reads the new time and a SetTime it makes is not
        // overwritten afterwards.
        m_time = to;
        if (Pass(from, to)) Show(to);
        return;
    }
    if (!Pass(from, duration)) return;
    const unsigned moves = m_moves;
    // A duration of 0 ends here even with `loop`, which keeps a zero divisor out of the fmod
    // below. m_playing is cleared before the end is raised, so a listener that calls Play starts
    // again from 0.
    if (!loop || duration <= 0) {
        m_time = duration;
        m_playing = false;
        Show(duration);
        RaiseEnd();
        return;
    }
    Show(duration);
    RaiseEnd();
    if (moves != m_moves || !IsActiveAndEnabled()) return;
    // With a duration of 4, a step from 3.8 to 4.3 fires what lies in (3.8, 4], raises the end,
    // then goes on at 0.3 and fires what lies from 0 to 0.3.
    m_time = std::fmod(to - duration, duration);
    if (Pass(-1.0, m_time)) Show(m_time);
}

void Timeline::RaiseEnd() {
    onEndActions.Invoke();
    onEnd.Raise();
}

void Timeline::OnEnable() {
    AnimatedBehaviour::OnEnable();
    Rebind();
    if (playOnAwake) {
        // Stop comes first so that play begins at 0 even when it was left in the middle.
        Stop();
        Play();
    }
}

void Timeline::OnDisable() {
    AnimatedBehaviour::OnDisable();
    m_playing = false;
}

void Timeline::Fields(FieldVisitor& v) {
    v.Field("timeline", timeline);
    v.Field("playOnAwake", playOnAwake);
    v.Field("loop", loop);
    v.Field("speed", speed);
    v.Field("unscaledTime", unscaledTime);
    v.Field("onEnd", onEndActions);
}

} // namespace engine
