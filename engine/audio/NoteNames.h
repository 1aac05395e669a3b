#pragma once

#include <optional>
#include <string_view>

namespace engine {

// "A4", "C#5", "Bb3", "E-1": the MIDI note number (A4 = 69), or nothing when the text is not a note.
std::optional<int> ParseNoteName(std::string_view text);
// Equal temperament around A4 = 440 Hz.
double NoteFrequency(int midiNote);

} // namespace engine
