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
// "@NAME" in it stands for the recipe's pattern NAME; "@NAME+5" or "@NAME-12" plays it that many
// semitones higher or lower. A looping recipe is exactly "beats" long and its tails (notes, echoes,
// the room) run on into its start.
//
// Instruments ("wave"): sine (with "harmonics"), triangle, square, saw, noise; "fm", a sine whose
// phase another sine at "ratio" times the pitch moves by "index" radians, fading by "decay" seconds
// to "floor" (electric piano, marimba, bells, bass); "pluck", a plucked string whose sound fades by
// 60 dB over "decay" seconds, brighter with "brightness" (guitar, harp, pizzicato).
// A track may add "detune" (cents between two voices, for pads and choruses), "vibrato", an "echo"
// in beats and a "reverb" send into the recipe's "room". "swing" moves every off-beat eighth later:
// 0.5 is straight, 0.67 a triplet shuffle.
struct ClipRecipe {
    enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm, Pluck };

    struct Envelope {
        double attack = 0.005;  // seconds to full level
        double decay = 0;       // seconds from full to the sustain level
        double sustain = 1;     // level held while the note is held
        double release = 0.02;  // seconds to silence after the note ends
        // Exponential decay and release fall like struck and plucked things do; linear is the default.
        bool exponential = false;
    };

    // A resonance-free filter whose cutoff moves from `from` to `to` Hz over each note.
    struct Filter {
        enum class Kind { None, LowPass, HighPass, BandPass } kind = Kind::None;
        double from = 0;
        double to = 0;
    };

    struct Fm {
        double ratio = 1;   // modulator frequency over the note's
        double index = 1;   // modulation depth at the note's start, in radians
        double decay = 0;   // seconds for the depth to fall by e toward `floor`; 0 keeps it
        double floor = 0;
    };

    struct Pluck {
        double brightness = 0.5;  // 0 soft and round .. 1 bright and wiry
        double decay = 2;         // seconds to fall by 60 dB
    };

    struct Vibrato {
        double rate = 0;   // Hz; 0 is none
        double depth = 0;  // semitones either side
        double delay = 0;  // seconds before it is fully there
    };

    struct Echo {
        double beats = 0;     // delay; 0 is none
        double feedback = 0;  // level of each repeat over the one before
        double level = 0;     // level of the first repeat
    };

    // A small hall every track can send to.
    struct Room {
        double size = 0.5;     // 0 small .. 1 large and long
        double damping = 0.5;  // 0 bright .. 1 dark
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
        double detune = 0;                // cents between two voices; 0 is one voice
        double reverb = 0;                // send into the room, 0..1
        std::vector<double> harmonics{1}; // sine partials 1, 2, 3, ... with these levels
        Envelope envelope;
        Filter filter;
        Fm fm;
        Pluck pluck;
        Vibrato vibrato;
        Echo echo;
        std::vector<Note> notes;
    };

    std::string name;
    double tempo = 120;                // beats per minute
    std::optional<double> beats;       // the clip's length; by default it ends with the last sound
    bool loop = false;
    double swing = 0.5;                // where in the beat the off-beat eighth falls
    double volume = 1;
    std::optional<double> peak;        // instead of volume: scale the result so that its loudest sample is this
    std::optional<double> rms;         // instead of volume: scale to this RMS level, its peaks kept below 0.95
    Room room;
    std::uint32_t seed = 1;            // noise is the same on every load
    std::vector<Track> tracks;

    double SecondsPerBeat() const { return 60.0 / tempo; }
    // Seconds from the start to `beat`, with the swing.
    double BeatSeconds(double beat) const;

    // Throws std::runtime_error naming the field at fault ("tracks[1].notes: unknown note 'H4'").
    static ClipRecipe FromJson(const nlohmann::json& json, const std::string& defaultName);
};

} // namespace engine
