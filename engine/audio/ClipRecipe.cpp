#include "engine/audio/ClipRecipe.h"

#include "engine/audio/NoteNames.h"

#include <charconv>
#include <map>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
using nlohmann::json;

[[noreturn]] void Fail(const std::string& field, const std::string& message) {
    throw std::runtime_error(field + ": " + message);
}

double Number(const json& object, const std::string& key, const std::string& field, double fallback, double min, double max) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(field + key, "must be a number");
    const double value = it->get<double>();
    if (value < min || value > max) {
        std::ostringstream range;
        range << "must be between " << min << " and " << max;
        Fail(field + key, range.str());
    }
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ClipRecipe::Wave ParseWave(const std::string& name, const std::string& field) {
    static const std::map<std::string, ClipRecipe::Wave> waves = {
        {"sine", ClipRecipe::Wave::Sine},     {"triangle", ClipRecipe::Wave::Triangle}, {"square", ClipRecipe::Wave::Square},
        {"saw", ClipRecipe::Wave::Saw},       {"noise", ClipRecipe::Wave::Noise}};
    auto it = waves.find(name);
    if (it == waves.end()) Fail(field, "unknown wave '" + name + "' (sine, triangle, square, saw, noise)");
    return it->second;
}

// Reads "C4+E4:2*0.5" style tokens from `text`, appending notes from `beat` on; returns the beat after them.
double ParseNotes(const std::string& text, double beat, const std::string& field, std::vector<ClipRecipe::Note>& out) {
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        ClipRecipe::Note note;
        note.startBeat = beat;
        std::string_view rest = token;
        if (auto star = rest.find('*'); star != std::string_view::npos) {
            auto velocity = ParseNumber(rest.substr(star + 1));
            if (!velocity || *velocity < 0 || *velocity > 4) Fail(field, "bad velocity in '" + token + "'");
            note.velocity = *velocity;
            rest = rest.substr(0, star);
        }
        if (auto colon = rest.find(':'); colon != std::string_view::npos) {
            auto beats = ParseNumber(rest.substr(colon + 1));
            if (!beats || *beats <= 0) Fail(field, "bad length in '" + token + "'");
            note.beats = *beats;
            rest = rest.substr(0, colon);
        }
        beat += note.beats;
        if (rest == "r" || rest == "-") continue;
        if (rest == "x") {
            note.pitches.push_back(69);
        } else {
            std::size_t from = 0;
            for (;;) {
                const std::size_t plus = rest.find('+', from);
                const std::string_view name = rest.substr(from, plus == std::string_view::npos ? plus : plus - from);
                auto pitch = ParseNoteName(name);
                if (!pitch) Fail(field, "unknown note '" + std::string(name) + "' in '" + token + "'");
                note.pitches.push_back(*pitch);
                if (plus == std::string_view::npos) break;
                from = plus + 1;
            }
        }
        out.push_back(std::move(note));
    }
    return beat;
}

ClipRecipe::Envelope ParseEnvelope(const json& object, const std::string& field) {
    ClipRecipe::Envelope envelope;
    if (!object.is_object()) Fail(field, "must be an object");
    const std::string prefix = field + ".";
    envelope.attack = Number(object, "attack", prefix, envelope.attack, 0, 60);
    envelope.decay = Number(object, "decay", prefix, envelope.decay, 0, 60);
    envelope.sustain = Number(object, "sustain", prefix, envelope.sustain, 0, 1);
    envelope.release = Number(object, "release", prefix, envelope.release, 0, 60);
    return envelope;
}

ClipRecipe::Filter ParseFilter(const json& object, const std::string& field) {
    if (!object.is_object()) Fail(field, "must be an object");
    ClipRecipe::Filter filter;
    const std::string kind = object.value("type", "lowpass");
    if (kind == "lowpass") filter.kind = ClipRecipe::Filter::Kind::LowPass;
    else if (kind == "highpass") filter.kind = ClipRecipe::Filter::Kind::HighPass;
    else Fail(field + ".type", "unknown filter '" + kind + "' (lowpass, highpass)");
    filter.from = Number(object, "cutoff", field + ".", 0, 10, 24000);
    if (!object.contains("cutoff")) Fail(field + ".cutoff", "is missing");
    filter.to = Number(object, "to", field + ".", filter.from, 10, 24000);
    return filter;
}

ClipRecipe::Track ParseTrack(const json& object, const json& patterns, const std::string& field) {
    if (!object.is_object()) Fail(field, "must be an object");
    ClipRecipe::Track track;
    const std::string prefix = field + ".";
    if (object.contains("wave")) {
        if (!object["wave"].is_string()) Fail(prefix + "wave", "must be a string");
        track.wave = ParseWave(object["wave"].get<std::string>(), prefix + "wave");
    }
    track.volume = Number(object, "volume", prefix, track.volume, 0, 4);
    track.pan = Number(object, "pan", prefix, track.pan, -1, 1);
    track.gate = Number(object, "gate", prefix, track.gate, 0.01, 1);
    track.glide = Number(object, "glide", prefix, track.glide, -96, 96);
    if (object.contains("envelope")) track.envelope = ParseEnvelope(object["envelope"], prefix + "envelope");
    if (object.contains("filter")) track.filter = ParseFilter(object["filter"], prefix + "filter");
    if (object.contains("harmonics")) {
        const json& harmonics = object["harmonics"];
        if (!harmonics.is_array() || harmonics.empty()) Fail(prefix + "harmonics", "must be a list of levels");
        track.harmonics.clear();
        for (const auto& level : harmonics) {
            if (!level.is_number()) Fail(prefix + "harmonics", "must be a list of levels");
            track.harmonics.push_back(level.get<double>());
        }
    }

    std::vector<std::string> parts;
    const json& notes = object.contains("notes") ? object["notes"] : json::array();
    if (notes.is_string()) parts.push_back(notes.get<std::string>());
    else if (notes.is_array()) {
        for (const auto& part : notes) {
            if (!part.is_string()) Fail(prefix + "notes", "must be a string or a list of strings");
            parts.push_back(part.get<std::string>());
        }
    } else Fail(prefix + "notes", "must be a string or a list of strings");

    const int repeat = static_cast<int>(Number(object, "repeat", prefix, 1, 1, 1000));
    double beat = Number(object, "start", prefix, 0, 0, 100000);
    for (int r = 0; r < repeat; ++r) {
        for (const auto& part : parts) {
            if (part.starts_with('@')) {
                auto pattern = patterns.find(part.substr(1));
                if (pattern == patterns.end() || !pattern->is_string()) Fail(prefix + "notes", "no pattern named '" + part.substr(1) + "'");
                beat = ParseNotes(pattern->get<std::string>(), beat, "patterns." + part.substr(1), track.notes);
            } else {
                beat = ParseNotes(part, beat, prefix + "notes", track.notes);
            }
        }
    }
    return track;
}
} // namespace

ClipRecipe ClipRecipe::FromJson(const json& json, const std::string& defaultName) {
    if (!json.is_object()) Fail("recipe", "must be a JSON object");
    ClipRecipe recipe;
    recipe.name = defaultName;
    if (json.contains("name")) {
        if (!json["name"].is_string() || json["name"].get<std::string>().empty()) Fail("name", "must be a non-empty string");
        recipe.name = json["name"].get<std::string>();
    }
    recipe.tempo = Number(json, "tempo", "", recipe.tempo, 1, 2000);
    if (json.contains("beats")) recipe.beats = Number(json, "beats", "", 0, 0.001, 100000);
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) Fail("loop", "must be true or false");
        recipe.loop = json["loop"].get<bool>();
    }
    if (recipe.loop && !recipe.beats) Fail("beats", "a looping recipe needs its length in beats");
    recipe.volume = Number(json, "volume", "", recipe.volume, 0, 4);
    if (json.contains("peak")) recipe.peak = Number(json, "peak", "", 1, 0.001, 1);
    recipe.seed = static_cast<std::uint32_t>(Number(json, "seed", "", recipe.seed, 0, 4294967295.0));

    const auto& patterns = json.contains("patterns") ? json["patterns"] : json::object();
    if (!patterns.is_object()) Fail("patterns", "must be an object of note strings");
    if (!json.contains("tracks") || !json["tracks"].is_array() || json["tracks"].empty()) Fail("tracks", "must be a non-empty list");
    for (std::size_t i = 0; i < json["tracks"].size(); ++i)
        recipe.tracks.push_back(ParseTrack(json["tracks"][i], patterns, "tracks[" + std::to_string(i) + "]"));
    return recipe;
}

} // namespace engine
