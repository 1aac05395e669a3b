/*
 * Writes a 44-byte RIFF header and then the samples as they lie in memory. The sizes precede the
 * data in the file, so the byte count is worked out first. One check at the end covers the writes,
 * since a failed stream stays failed.
 */
#include "engine/audio/WavWriter.h"

#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
template <typename T>
void Put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}
} // namespace

void WavWriter::Write(const std::filesystem::path& file, int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    Put<std::uint32_t>(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put<std::uint32_t>(out, 16);
    Put<std::uint16_t>(out, 1);
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(channels));
    Put<std::uint32_t>(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    Put<std::uint32_t>(out, rate * static_cast<std::uint32_t>(channels) * 2);
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(channels * 2));
    Put<std::uint16_t>(out, 16);
    out.write("data", 4);
    Put<std::uint32_t>(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
}

} // namespace engine
