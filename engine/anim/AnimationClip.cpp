/*
 * Turns a JSON clip document into tracks and events sorted by time, and maps play time to clip
 * time. Parse() reads each track through ReadTrack(), which looks up the property, splits each key
 * into time, value and ease, and builds either a list of sprite names or a curve. Problems are
 * thrown as exceptions, and each level puts its own position in front of the message. The clip
 * length comes from the latest key or event unless the document sets one.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/EventActions.h"
#include "engine/core/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

constexpr const char* kChannelNames[2][4] = {{"x", "y", "z", ""}, {"r", "g", "b", "a"}};

// The property and, for a name ending in a channel suffix, the channel.
const AnimatedProperty* FindProperty(const std::string& name, int& channel) {
    const auto& properties = AnimatedProperties::Instance();
    channel = -1;
    // The whole name is tried first because property names contain a dot themselves.
    // "Transform.localScale" matches here; "Transform.localScale.x" doesn't, and is split at its
    // last dot into a known property and the suffix "x".
    if (const AnimatedProperty* p = properties.Find(name)) return p;
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const AnimatedProperty* base = properties.Find(std::string_view(name).substr(0, dot));
    if (!base || base->IsSprite()) return nullptr;
    std::string suffix = name.substr(dot + 1);
    // Either set of suffixes works on any float property, within its channel count. On the
    // two-channel "RectTransform.pivot", ".y" and ".g" both mean channel 1, while ".z" matches
    // nothing and makes the name unknown.
    for (const auto& names : kChannelNames)
        for (int c = 0; c < base->channels; ++c)
            if (suffix == names[c]) {
                channel = c;
                return base;
            }
    return nullptr;
}

// How a key goes on to the next: an ease name ("linear", "easeOutBack", ...) or "constant".
struct Interpolation {
    bool constant = false;
    Ease ease = Ease::Linear;
};

Interpolation ReadInterpolation(const json& j) {
    if (j.is_string() && j.get<std::string>() == "constant") return {true, Ease::Linear};
    auto ease = j.is_string() ? ParseEase(j.get<std::string>()) : std::nullopt;
    if (!ease) throw std::runtime_error("ease must be \"constant\" or an ease name such as \"linear\" or \"easeOutQuad\"");
    return {false, *ease};
}

// Accepts the spellings that fit the channel count: a number or a boolean (1 or 0) for one
// channel, a colour string or a list of three for four channels, and otherwise a list of exactly
// `channels` numbers. Unused entries stay 0.
std::array<float, 4> ReadValue(const json& j, int channels) {
    std::array<float, 4> value{};
    if (j.is_number()) {
        if (channels != 1) throw std::runtime_error("value must be a list of " + std::to_string(channels) + " numbers");
        value[0] = j.get<float>();
    } else if (j.is_boolean() && channels == 1) {
        value[0] = j.get<bool>() ? 1.f : 0.f;
    } else if (channels == 4 && (j.is_string() || (j.is_array() && j.size() == 3))) {
        Color c = j.get<Color>();
        value = {c.r, c.g, c.b, c.a};
    } else if (j.is_array() && static_cast<int>(j.size()) == channels) {
        for (int c = 0; c < channels; ++c) value[c] = j.at(c).get<float>();
    } else {
        throw std::runtime_error(channels == 1 ? "value must be a number" : "value must be a list of " + std::to_string(channels) + " numbers");
    }
    return value;
}

// [time, value], [time, value, ease] or {"time": t, "value": v, "ease": e}.
void SplitKey(const json& key, const json*& time, const json*& value, const json*& ease) {
    // The results point into `key`, so they are good only while the document lives. `ease` stays
    // null when the key has none, which lets ReadTrack fall back on the track's ease.
    ease = nullptr;
    if (key.is_array() && (key.size() == 2 || key.size() == 3)) {
        time = &key[0];
        value = &key[1];
        if (key.size() == 3) ease = &key[2];
    } else if (key.is_object() && key.contains("time") && key.contains("value")) {
        time = &key.at("time");
        value = &key.at("value");
        if (key.contains("ease")) ease = &key.at("ease");
    } else {
        throw std::runtime_error("a key is [time, value], [time, value, ease] or {\"time\", \"value\", \"ease\"}");
    }
    if (!time->is_number()) throw std::runtime_error("time must be a number");
}

AnimationTrack ReadTrack(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a track is an object");
    AnimationTrack track;
    track.path = j.value("path", ".");
    track.property = j.at("property").get<std::string>();
    track.binding = FindProperty(track.property, track.channel);
    if (!track.binding) throw std::runtime_error("no animatable property named '" + track.property + "'");
    const json& keys = j.at("keys");
    if (!keys.is_array() || keys.empty()) throw std::runtime_error("keys must be a non-empty list");
    // The track's own ease applies to each key that doesn't name one; without either, the way to
    // the next key is linear.
    Interpolation fallback = j.contains("ease") ? ReadInterpolation(j.at("ease")) : Interpolation{};
    if (track.binding->IsSprite()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            try {
                const json *time, *value, *ease;
                SplitKey(keys[i], time, value, ease);
                if (!value->is_string()) throw std::runtime_error("value must be a sprite name");
                track.sprites.emplace_back(time->get<float>(), value->get<std::string>());
            } catch (const std::exception& e) {
                throw std::runtime_error("keys[" + std::to_string(i) + "]: " + e.what());
            }
        }
        // A stable sort lets keys come in any order in the document while keys at the same time
        // keep the order they were written in.
        std::stable_sort(track.sprites.begin(), track.sprites.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return track;
    }
    // A track on a single channel gets a one-channel curve, so a key for "Graphic.color.a" takes
    // one number, while a key for "Graphic.color" takes a whole colour.
    const int channels = track.channel >= 0 ? 1 : track.binding->channels;
    std::vector<Keyframe> frames;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        try {
            const json *time, *value, *ease;
            SplitKey(keys[i], time, value, ease);
            Keyframe k;
            k.time = time->get<float>();
            k.value = ReadValue(*value, channels);
            Interpolation how = ease ? ReadInterpolation(*ease) : fallback;
            // A held property forces constant keys whatever ease is written, so a flag never
            // passes through values between 0 and 1.
            k.constant = how.constant || track.binding->held;
            k.ease = how.ease;
            frames.push_back(k);
        } catch (const std::exception& e) {
            throw std::runtime_error("keys[" + std::to_string(i) + "]: " + e.what());
        }
    }
    track.curve = AnimationCurve(channels, std::move(frames));
    return track;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string name, const json& j) {
    if (!j.is_object()) throw std::runtime_error("a clip is a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->m_name = std::move(name);
    try {
        if (j.contains("wrap")) clip->m_wrap = j.at("wrap").get<WrapMode>();
    } catch (const std::exception&) {
        throw std::runtime_error("wrap must be \"Once\", \"Loop\" or \"PingPong\"");
    }
    float end = 0;
    if (j.contains("tracks")) {
        const json& tracks = j.at("tracks");
        if (!tracks.is_array()) throw std::runtime_error("tracks must be a list");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            try {
                AnimationTrack track = ReadTrack(tracks[i]);
                // back() needs at least one key, which ReadTrack ensures by rejecting empty lists;
                // since keys are sorted, it is also the latest.
                end = std::max(end, track.binding->IsSprite() ? track.sprites.back().first : track.curve.EndTime());
                clip->m_tracks.push_back(std::move(track));
            } catch (const std::exception& e) {
                // Adds the path and property to the position, giving messages such as "tracks[2]
                // (Panel Graphic.color): keys[1]: time must be a number".
                std::string where = tracks[i].is_object() ? " (" + tracks[i].value("path", ".") + " " +
                                                                tracks[i].value("property", std::string("?")) + ")"
                                                          : "";
                throw std::runtime_error("tracks[" + std::to_string(i) + "]" + where + ": " + e.what());
            }
        }
    }
    if (j.contains("events")) {
        const json& events = j.at("events");
        if (!events.is_array()) throw std::runtime_error("events must be a list");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            if (!e.is_object() || !e.contains("time") || !e.at("time").is_number())
                throw std::runtime_error("events[" + std::to_string(i) + "]: an event is {\"time\": seconds, ...}");
            AnimationEvent event;
            event.time = e.at("time").get<float>();
            event.name = e.value("name", "");
            try {
                if (e.contains("actions")) event.actions = EventActions::Read(e.at("actions"));
            } catch (const std::exception& problem) {
                throw std::runtime_error("events[" + std::to_string(i) + "]: actions: " + problem.what());
            }
            end = std::max(end, event.time);
            clip->m_events.push_back(std::move(event));
        }
        // ForEachEvent relies on this order: it walks the list forwards, or from the end on a
        // backward ping-pong pass, to fire events in the order play time meets them.
        std::stable_sort(clip->m_events.begin(), clip->m_events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // With the last key at 0.8 and an event at 1.2, the length is 1.2. An explicit length replaces
    // that: 2 holds the last pose until 2, and 1 ends a clip that plays once before the event can
    // fire.
    clip->m_length = end;
    if (j.contains("length")) {
        if (!j.at("length").is_number() || j.at("length").get<float>() < 0) throw std::runtime_error("length must be a number of seconds");
        clip->m_length = j.at("length").get<float>();
    }
    return clip;
}

// With a length of 2 and a play time of 3.5, Once gives 2 and Loop gives 1.5. PingPong is in pass
// 1, 1.5 into it, and since odd passes run backwards it gives 2 - 1.5 = 0.5. A length of 0 returns
// early, which keeps the divisions below from dividing by zero.
float AnimationClip::LocalTime(double playTime) const {
    if (m_length <= 0 || playTime <= 0) return 0;
    switch (m_wrap) {
    case WrapMode::Once:
        return static_cast<float>(std::min<double>(playTime, m_length));
    case WrapMode::Loop:
        // A play time of exactly one length gives 0, so a loop shows its start there and not its
        // last pose.
        return static_cast<float>(std::fmod(playTime, static_cast<double>(m_length)));
    case WrapMode::PingPong: {
        double pass = std::floor(playTime / m_length);
        double within = playTime - pass * m_length;
        return static_cast<float>(static_cast<long long>(pass) % 2 == 0 ? within : m_length - within);
    }
    }
    return 0;
}

} // namespace engine
