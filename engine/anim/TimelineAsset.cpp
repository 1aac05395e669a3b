/*
 * Reads a timeline document into tracks that a player can walk through without checking them
 * again. Parse calls ReadTrack for each track; it picks the entry format by the track's type,
 * resolves clip and sound names through the given lookups and sorts timed entries. One running
 * `end` is passed through all tracks and becomes the duration unless the document gives its own.
 * Errors are thrown deep down and caught at each level to put the position in front, giving
 * messages like "tracks[1] (door): clips[0]: speed must be above 0".
 */
#include "engine/anim/TimelineAsset.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/EventActions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

// The fallback stands in only for an absent key. A key that is present with another type, null
// included, throws even when it is optional.
float Number(const json& j, const char* key, float fallback, bool required = false) {
    if (!j.contains(key)) {
        if (required) throw std::runtime_error(std::string(key) + " is missing");
        return fallback;
    }
    if (!j.at(key).is_number()) throw std::runtime_error(std::string(key) + " must be a number");
    return j.at(key).get<float>();
}

std::string Name(const json& j, const char* key) {
    if (!j.contains(key) || !j.at(key).is_string()) throw std::runtime_error(std::string(key) + " must be a name");
    return j.at(key).get<std::string>();
}

const json& List(const json& j, const char* key) {
    if (!j.contains(key) || !j.at(key).is_array()) throw std::runtime_error(std::string(key) + " must be a list");
    return j.at(key);
}

// Runs `read` on each entry and puts the list's name and index before whatever it throws, errors
// of the JSON library included. Arrays pass the type check because spans are written as [start,
// end] pairs.
template <typename F>
void Each(const json& list, const char* key, F&& read) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            if (!list[i].is_object() && !list[i].is_array()) throw std::runtime_error("an entry is an object");
            read(list[i]);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(key) + "[" + std::to_string(i) + "]: " + e.what());
        }
    }
}

// `end` is raised to the latest end found in this track and is not lowered, so the caller can hand
// the same variable to one track after another.
TimelineTrack ReadTrack(const json& j, const TimelineAsset::ClipLookup& clips, const TimelineAsset::SoundLookup& sounds, float& end) {
    if (!j.is_object()) throw std::runtime_error("a track is an object");
    TimelineTrack track;
    track.target = j.value("target", ".");
    std::string type = j.value("type", "");
    if (type == "Clip") {
        track.kind = TimelineTrack::Kind::Clip;
        Each(List(j, "clips"), "clips", [&](const json& e) {
            TimelineClip entry;
            std::string name = Name(e, "clip");
            entry.clip = clips(name);
            if (!entry.clip) throw std::runtime_error("no clip named '" + name + "'");
            entry.start = Number(e, "start", 0);
            entry.clipIn = Number(e, "clipIn", 0);
            entry.speed = Number(e, "speed", 1);
            // Tested before the default duration below divides by it.
            if (!(entry.speed > 0)) throw std::runtime_error("speed must be above 0");
            // By default the entry lasts until the clip runs out: length 4, clipIn 1 and speed 2
            // give (4 - 1) / 2 = 1.5 seconds. A clipIn beyond the clip's length makes this
            // negative and is refused by the next check.
            entry.duration = Number(e, "duration", (entry.clip->Length() - entry.clipIn) / entry.speed);
            if (entry.duration < 0) throw std::runtime_error("duration must not be negative");
            end = std::max(end, entry.End());
            track.clips.push_back(std::move(entry));
        });
        // Timeline::Show finds the current entry by binary search, so the order by start is
        // required. Of entries with the same start, the one written last shows, as the stable sort
        // keeps it behind the others.
        std::stable_sort(track.clips.begin(), track.clips.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    } else if (type == "Active") {
        track.kind = TimelineTrack::Kind::Active;
        Each(List(j, "spans"), "spans", [&](const json& e) {
            // An empty span such as [2, 2] is accepted, though no time lies inside it. Spans stay
            // in file order, since Timeline::Show tests them one by one and they may overlap.
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number() || e[1].get<float>() < e[0].get<float>())
                throw std::runtime_error("a span is [start, end] with end not before start");
            track.spans.emplace_back(e[0].get<float>(), e[1].get<float>());
            end = std::max(end, track.spans.back().second);
        });
    } else if (type == "Audio") {
        track.kind = TimelineTrack::Kind::Audio;
        Each(List(j, "clips"), "clips", [&](const json& e) {
            TimelineSound sound;
            std::string name = Name(e, "clip");
            sound.clip = sounds(name);
            if (!sound.clip) throw std::runtime_error("no audio clip named '" + name + "'");
            sound.start = Number(e, "start", 0);
            sound.volume = Number(e, "volume", 1);
            // Only the start counts towards the duration; the length of the sound does not.
            end = std::max(end, sound.start);
            track.sounds.push_back(std::move(sound));
        });
        std::stable_sort(track.sounds.begin(), track.sounds.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    } else if (type == "Event") {
        track.kind = TimelineTrack::Kind::Event;
        Each(List(j, "keys"), "keys", [&](const json& e) {
            TimelineEventKey key;
            // The time is the one required field of a key. A key without a name runs its actions
            // but raises no onEvent, and one without actions has an empty list.
            key.time = Number(e, "time", 0, true);
            key.name = e.value("name", "");
            if (e.contains("actions")) {
                try {
                    key.actions = EventActions::Read(e.at("actions"));
                } catch (const std::exception& problem) {
                    throw std::runtime_error(std::string("actions: ") + problem.what());
                }
            }
            end = std::max(end, key.time);
            track.keys.push_back(std::move(key));
        });
        // Keys at the same time keep their file order, which is also the order in which
        // Timeline::Pass fires them.
        std::stable_sort(track.keys.begin(), track.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    } else {
        throw std::runtime_error("type must be \"Clip\", \"Active\", \"Audio\" or \"Event\"");
    }
    return track;
}

} // namespace

std::shared_ptr<TimelineAsset> TimelineAsset::Parse(std::string name, const json& j, const ClipLookup& clips, const SoundLookup& sounds) {
    if (!j.is_object()) throw std::runtime_error("a timeline is a JSON object");
    auto asset = std::make_shared<TimelineAsset>();
    asset->m_name = std::move(name);
    float end = 0;
    const json& tracks = List(j, "tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        try {
            asset->m_tracks.push_back(ReadTrack(tracks[i], clips, sounds, end));
        } catch (const std::exception& e) {
            // value() throws on anything but an object, so the target is read only when the track
            // is one.
            std::string target = tracks[i].is_object() ? " (" + tracks[i].value("target", ".") + ")" : "";
            throw std::runtime_error("tracks[" + std::to_string(i) + "]" + target + ": " + e.what());
        }
    }
    asset->m_duration = end;
    if (j.contains("duration")) {
        // A given duration replaces the computed one, also when it is shorter: play then ends
        // there and keys after it are not reached.
        asset->m_duration = Number(j, "duration", end);
        if (asset->m_duration < 0) throw std::runtime_error("duration must not be negative");
    }
    return asset;
}

} // namespace engine
