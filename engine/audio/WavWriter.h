#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// Writes 16-bit PCM WAV files: clips to listen to outside the game, and fixtures.
class WavWriter {
public:
    // `samples` interleaved, `channels` to a frame. Throws std::runtime_error when the file cannot be written.
    static void Write(const std::filesystem::path& file, int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples);
};

} // namespace engine
