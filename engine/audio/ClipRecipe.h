#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound described as data (content/audio/*.json): tracks of notes played by simple instruments.
//
//   { "name": "coin", "tempo": 600, "peak": 0.7,
//     "tracks": [ { "wave": "square", "volume": 0.3,
//                   "envelope": { "attack": 0.002, "decay": 0.05, "sustain": 0.4, "release": 0.08 },
//                   "notes": "B5:1 E6:3" } ] }
//
// Notes are "PITCH:BEATS*VELOCITY" tokens (beats default to 1, velocity to 1): a note name (C4, F#3,
// Bb5), a chord (C4+E4+G4), a rest (r) or a hit for noise (x). "notes" may be a list of strings, and
// "@NAME" in it stands for the recipe's pattern NAME. A looping recipe is exactly "beats" long and
// its tails run on into its start.
struct ClipRecipe {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };

    struct Envelope {
        double attack = 0.005;  // seconds to full level
        double decay = 0;       // seconds from full to the sustain level
        double sustain = 1;     // level held while the note is held
        double release = 0.02;  // seconds to silence after the note ends
    };

    // A resonance-free filter whose cutoff moves from `from` to `to` Hz over each note.
    struct Filter {
        enum class Kind { None, LowPass, HighPass } kind = Kind::None;
        double from = 0;
        double to = 0;
    };

    struct Note {
        double startBeat = 0;
        double beats = 1;
        std::vector<int> pitches;  // MIDI note numbers; one for a note, several for a chord
        double velocity = 1;
    };

    struct Track {
        Wave wave = Wave::Sine;
        double volume = 0.5;
        double pan = 0;                   // -1 left .. 1 right
        double gate = 1;                  // part of each note held before its release
        double glide = 0;                 // semitones the pitch moves over each held note
        std::vector<double> harmonics{1}; // sine partials 1, 2, 3, ... with these levels
        Envelope envelope;
        Filter filter;
        std::vector<Note> notes;
    };

    std::string name;
    double tempo = 120;                // beats per minute
    std::optional<double> beats;       // the clip's length; by default it ends with the last sound
    bool loop = false;
    double volume = 1;
    std::optional<double> peak;        // instead of volume: scale the result so that its loudest sample is this
    std::uint32_t seed = 1;            // noise is the same on every load
    std::vector<Track> tracks;

    double SecondsPerBeat() const { return 60.0 / tempo; }

    // Throws std::runtime_error naming the field at fault ("tracks[1].notes: unknown note 'H4'").
    static ClipRecipe FromJson(const nlohmann::json& json, const std::string& defaultName);
};

} // namespace engine
