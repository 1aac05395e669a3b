/*
 * Turns a JSON recipe into a ClipRecipe and maps its beats to seconds. FromJson reads the
 * top-level fields, then hands each track and the shared patterns to ParseTrack, which reads the
 * instrument settings and expands the note strings through ParseNotes into notes at absolute
 * beats. Missing optional fields keep a default, while a bad value throws and ends the whole load.
 * The field path for the error message is passed down as a prefix that grows on the way. Notes
 * stay in beats; tempo and swing take effect when BeatSeconds is called.
 */
#include "engine/audio/ClipRecipe.h"

#include "engine/audio/NoteNames.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
using nlohmann::json;

// Being noreturn, it lets callers carry on below a failed check as if the check had passed, for
// example by dereferencing the iterator or optional they have just tested.
[[noreturn]] void Fail(const std::string& field, const std::string& message) {
    throw std::runtime_error(field + ": " + message);
}

// `field` is the path in front of the key, with its trailing dot ("tracks[0].fm."), or empty at
// the top level. Both bounds are allowed values. The fallback is returned without a range check,
// so a caller can pass one outside the range, as ParseFilter does with 0 for a cutoff that must be
// at least 10.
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
    // The number must fill the whole text: for "2x" parsing stops at the x, short of the end, and
    // the result is empty.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ClipRecipe::Wave ParseWave(const std::string& name, const std::string& field) {
    static const std::map<std::string, ClipRecipe::Wave> waves = {
        {"sine", ClipRecipe::Wave::Sine},     {"triangle", ClipRecipe::Wave::Triangle}, {"square", ClipRecipe::Wave::Square},
        {"saw", ClipRecipe::Wave::Saw},       {"noise", ClipRecipe::Wave::Noise},       {"fm", ClipRecipe::Wave::Fm},
        {"pluck", ClipRecipe::Wave::Pluck}};
    auto it = waves.find(name);
    if (it == waves.end()) Fail(field, "unknown wave '" + name + "' (sine, triangle, square, saw, noise, fm, pluck)");
    return it->second;
}

// Reads "C4+E4:2*0.5" style tokens from `text`, appending notes from `beat` on, `transpose` semitones
// higher; returns the beat after them.
double ParseNotes(const std::string& text, double beat, int transpose, const std::string& field, std::vector<ClipRecipe::Note>& out) {
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        ClipRecipe::Note note;
        note.startBeat = beat;
        std::string_view rest = token;
        // Suffixes are cut from the back, velocity first, so the length has to come before it.
        // "C4+E4:2*0.5" gives velocity 0.5, then 2 beats, then leaves "C4+E4"; "C4*0.5:2" fails,
        // because "0.5:2" is not a number.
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
        // The beat moves on before the rest test, so a rest takes up its time although no note is
        // stored for it.
        beat += note.beats;
        if (rest == "r" || rest == "-") continue;
        // A hit gets a fixed pitch, which a pattern's transposition leaves alone.
        if (rest == "x") {
            note.pitches.push_back(69);
        } else {
            std::size_t from = 0;
            for (;;) {
                const std::size_t plus = rest.find('+', from);
                // After the last plus the length is npos, which takes everything that remains. A
                // chord thus becomes one note with several pitches sharing a start, length and
                // velocity.
                const std::string_view name = rest.substr(from, plus == std::string_view::npos ? plus : plus - from);
                auto pitch = ParseNoteName(name);
                if (!pitch) Fail(field, "unknown note '" + std::string(name) + "' in '" + token + "'");
                // The range is checked after transposing, so a pattern that is fine as written can
                // still fail where a track shifts it too far.
                if (*pitch + transpose < 0 || *pitch + transpose > 127) Fail(field, "'" + token + "' transposed is out of range");
                note.pitches.push_back(*pitch + transpose);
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
    const std::string curve = object.value("curve", "linear");
    if (curve == "exponential") envelope.exponential = true;
    else if (curve != "linear") Fail(prefix + "curve", "unknown curve '" + curve + "' (linear, exponential)");
    return envelope;
}

// The key must be present, since indexing a const json object with a missing key is undefined
// behaviour. Callers test contains() first.
const json& Object(const json& object, const std::string& key, const std::string& field) {
    const json& value = object[key];
    if (!value.is_object()) Fail(field + key, "must be an object");
    return value;
}

ClipRecipe::Filter ParseFilter(const json& object, const std::string& field) {
    if (!object.is_object()) Fail(field, "must be an object");
    ClipRecipe::Filter filter;
    const std::string kind = object.value("type", "lowpass");
    if (kind == "lowpass") filter.kind = ClipRecipe::Filter::Kind::LowPass;
    else if (kind == "highpass") filter.kind = ClipRecipe::Filter::Kind::HighPass;
    else if (kind == "bandpass") filter.kind = ClipRecipe::Filter::Kind::BandPass;
    else Fail(field + ".type", "unknown filter '" + kind + "' (lowpass, highpass, bandpass)");
    // The fallback 0 doesn't survive: a missing cutoff is rejected on the next line.
    filter.from = Number(object, "cutoff", field + ".", 0, 10, 24000);
    if (!object.contains("cutoff")) Fail(field + ".cutoff", "is missing");
    // Without "to" the filter ends where it starts, so the cutoff stands still over the note.
    filter.to = Number(object, "to", field + ".", filter.from, 10, 24000);
    return filter;
}

// "@NAME", "@NAME+7", "@NAME-12": the pattern's name and the semitones to move it by.
std::pair<std::string, int> PatternReference(const std::string& part, const std::string& field) {
    // The last sign splits the reference: "@bass-12" has it at index 5, giving the name "bass" and
    // -12. "@hi-hat" fails, as "hat" is not a number, but "@hi-hat+0" reaches a pattern called
    // "hi-hat".
    const std::size_t sign = part.find_last_of("+-");
    if (sign == std::string::npos) return {part.substr(1), 0};
    // Only the digits after the sign are parsed, and the sign is put back below. Whole semitones
    // up to 48 either way are accepted.
    const auto semitones = ParseNumber(std::string_view(part).substr(sign + 1));
    if (!semitones || *semitones != std::floor(*semitones) || std::fabs(*semitones) > 48)
        Fail(field, "bad transposition in '" + part + "'");
    const int amount = static_cast<int>(*semitones);
    return {part.substr(1, sign - 1), part[sign] == '-' ? -amount : amount};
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
    track.detune = Number(object, "detune", prefix, track.detune, 0, 100);
    track.reverb = Number(object, "reverb", prefix, track.reverb, 0, 1);
    if (object.contains("envelope")) track.envelope = ParseEnvelope(object["envelope"], prefix + "envelope");
    if (object.contains("filter")) track.filter = ParseFilter(object["filter"], prefix + "filter");
    if (object.contains("fm")) {
        const json& fm = Object(object, "fm", prefix);
        const std::string at = prefix + "fm.";
        track.fm.ratio = Number(fm, "ratio", at, track.fm.ratio, 0.01, 32);
        track.fm.index = Number(fm, "index", at, track.fm.index, 0, 50);
        track.fm.decay = Number(fm, "decay", at, track.fm.decay, 0, 60);
        track.fm.floor = Number(fm, "floor", at, track.fm.floor, 0, 50);
    }
    if (object.contains("pluck")) {
        const json& pluck = Object(object, "pluck", prefix);
        const std::string at = prefix + "pluck.";
        track.pluck.brightness = Number(pluck, "brightness", at, track.pluck.brightness, 0, 1);
        track.pluck.decay = Number(pluck, "decay", at, track.pluck.decay, 0.01, 60);
    }
    if (object.contains("vibrato")) {
        const json& vibrato = Object(object, "vibrato", prefix);
        const std::string at = prefix + "vibrato.";
        track.vibrato.rate = Number(vibrato, "rate", at, 0, 0, 40);
        track.vibrato.depth = Number(vibrato, "depth", at, 0, 0, 12);
        track.vibrato.delay = Number(vibrato, "delay", at, 0, 0, 60);
    }
    // Giving an echo object switches the echo on, so "beats" is required, and feedback and level
    // fall back to audible values here instead of the struct's zeros.
    if (object.contains("echo")) {
        const json& echo = Object(object, "echo", prefix);
        const std::string at = prefix + "echo.";
        track.echo.beats = Number(echo, "beats", at, 0, 0.01, 64);
        if (!echo.contains("beats")) Fail(at + "beats", "is missing");
        track.echo.feedback = Number(echo, "feedback", at, 0.3, 0, 0.9);
        track.echo.level = Number(echo, "level", at, 0.4, 0, 1);
    }
    if (object.contains("harmonics")) {
        const json& harmonics = object["harmonics"];
        if (!harmonics.is_array() || harmonics.empty()) Fail(prefix + "harmonics", "must be a list of levels");
        // The default single partial has to go first, or the recipe's levels would be appended
        // after it and shift up by one harmonic.
        track.harmonics.clear();
        for (const auto& level : harmonics) {
            if (!level.is_number()) Fail(prefix + "harmonics", "must be a list of levels");
            track.harmonics.push_back(level.get<double>());
        }
    }

    std::vector<std::string> parts;
    // The conditional yields a temporary, a copy of the notes or an empty array, which the const
    // reference keeps alive to the end of the function. A track without notes is accepted and
    // stays silent.
    const json& notes = object.contains("notes") ? object["notes"] : json::array();
    if (notes.is_string()) parts.push_back(notes.get<std::string>());
    else if (notes.is_array()) {
        for (const auto& part : notes) {
            if (!part.is_string()) Fail(prefix + "notes", "must be a string or a list of strings");
            parts.push_back(part.get<std::string>());
        }
    } else Fail(prefix + "notes", "must be a string or a list of strings");

    // A fraction is dropped: 2.9 repeats twice.
    const int repeat = static_cast<int>(Number(object, "repeat", prefix, 1, 1, 1000));
    double beat = Number(object, "start", prefix, 0, 0, 100000);
    // `beat` runs on through parts and repeats, so they play one after another. With start 4, one
    // part of 3 beats and repeat 2, the passes begin at beats 4 and 7.
    for (int r = 0; r < repeat; ++r) {
        for (const auto& part : parts) {
            if (part.starts_with('@')) {
                const auto [name, transpose] = PatternReference(part, prefix + "notes");
                auto pattern = patterns.find(name);
                if (pattern == patterns.end() || !pattern->is_string()) Fail(prefix + "notes", "no pattern named '" + name + "'");
                // The pattern's text goes straight to ParseNotes, so an "@" reference inside a
                // pattern is not expanded. Errors in it are reported under "patterns.", where the
                // text stands, and not under the track.
                beat = ParseNotes(pattern->get<std::string>(), beat, transpose, "patterns." + name, track.notes);
            } else {
                beat = ParseNotes(part, beat, 0, prefix + "notes", track.notes);
            }
        }
    }
    return track;
}
} // namespace

// Stretches the first half of each beat to `swing` and squeezes the second half into what is left,
// so whole beats keep their place. At tempo 120 with swing 0.67, beat 2.5 becomes 2.67 and falls
// at 1.335 s; with swing 0.5 it stays 2.5, at 1.25 s.
double ClipRecipe::BeatSeconds(double beat) const {
    const double whole = std::floor(beat);
    const double part = beat - whole;
    const double swung = part < 0.5 ? part * 2 * swing : swing + (part - 0.5) * 2 * (1 - swing);
    return (whole + swung) * SecondsPerBeat();
}

ClipRecipe ClipRecipe::FromJson(const json& json, const std::string& defaultName) {
    if (!json.is_object()) Fail("recipe", "must be a JSON object");
    ClipRecipe recipe;
    recipe.name = defaultName;
    if (json.contains("name")) {
        if (!json["name"].is_string() || json["name"].get<std::string>().empty()) Fail("name", "must be a non-empty string");
        recipe.name = json["name"].get<std::string>();
    }
    // The lower bound of 1 also keeps SecondsPerBeat() from dividing by zero.
    recipe.tempo = Number(json, "tempo", "", recipe.tempo, 1, 2000);
    if (json.contains("beats")) recipe.beats = Number(json, "beats", "", 0, 0.001, 100000);
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) Fail("loop", "must be true or false");
        recipe.loop = json["loop"].get<bool>();
    }
    // Tests whether a length was given, so "beats" has to be read before this. The synthesizer
    // takes a loop's length from it alone.
    if (recipe.loop && !recipe.beats) Fail("beats", "a looping recipe needs its length in beats");
    recipe.swing = Number(json, "swing", "", recipe.swing, 0.5, 0.75);
    recipe.volume = Number(json, "volume", "", recipe.volume, 0, 4);
    if (json.contains("peak")) recipe.peak = Number(json, "peak", "", 1, 0.001, 1);
    if (json.contains("rms")) recipe.rms = Number(json, "rms", "", 1, 0.001, 0.5);
    // The two are rival ways to set the final scale, so a recipe naming both is refused.
    if (recipe.peak && recipe.rms) Fail("rms", "give either peak or rms, not both");
    if (json.contains("room")) {
        // The parameter `json` hides the alias of the same name here, hence the full type name. In
        // `json::object()` below, lookup before `::` skips variables and still finds the type.
        const nlohmann::json& room = Object(json, "room", "");
        recipe.room.size = Number(room, "size", "room.", recipe.room.size, 0, 1);
        recipe.room.damping = Number(room, "damping", "room.", recipe.room.damping, 0, 1);
    }
    // A double holds every 32-bit integer exactly, so the seed survives the trip through Number,
    // and the upper bound keeps the cast in range.
    recipe.seed = static_cast<std::uint32_t>(Number(json, "seed", "", recipe.seed, 0, 4294967295.0));

    const auto& patterns = json.contains("patterns") ? json["patterns"] : json::object();
    if (!patterns.is_object()) Fail("patterns", "must be an object of note strings");
    if (!json.contains("tracks") || !json["tracks"].is_array() || json["tracks"].empty()) Fail("tracks", "must be a non-empty list");
    for (std::size_t i = 0; i < json["tracks"].size(); ++i)
        recipe.tracks.push_back(ParseTrack(json["tracks"][i], patterns, "tracks[" + std::to_string(i) + "]"));
    return recipe;
}

} // namespace engine
