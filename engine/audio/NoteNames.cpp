/*
 * Converts note text into MIDI numbers and MIDI numbers into equal-tempered frequencies, keeping
 * no state between calls.
 */
#include "engine/audio/NoteNames.h"

#include <charconv>
#include <cmath>
#include <cctype>

namespace engine {

std::optional<int> ParseNoteName(std::string_view text) {
    if (text.empty()) return std::nullopt;
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i) semitone += text[i] == '#' ? 1 : -1;
    int octave = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data() + i, end, octave);
    if (error != std::errc() || stop != end || i == text.size() || octave < -1 || octave > 9) return std::nullopt;
    // Accidentals may push the semitone outside 0 to 11, and the sum carries them over the octave:
    // "A4" gives 12 * 5 + 9 = 69, "Cb4" gives 60 - 1 = 59.
    return 12 * (octave + 1) + semitone;
}

double NoteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

} // namespace engine
