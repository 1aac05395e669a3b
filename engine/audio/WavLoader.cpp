/*
 * Decodes a WAV file with SDL and converts it to 32-bit float at the engine's rate, mono or
 * stereo. SDL converts in place, so the bytes move from SDL's own buffer into a larger scratch
 * buffer, are converted there, and are then copied into the clip's samples.
 */
#include "engine/audio/WavLoader.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

namespace engine {

std::shared_ptr<AudioClip> WavLoader::Load(const std::filesystem::path& file, const std::string& name) {
    SDL_AudioSpec stored{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &stored, &data, &length))
        throw std::runtime_error(file.string() + ": cannot read WAV: " + SDL_GetError());

    // SDL_AudioCVT rather than SDL_AudioStream: in SDL 2.26 the stream drops the last few
    // milliseconds when resampling, while the converter keeps every frame.
    const int channels = stored.channels >= 2 ? 2 : 1;
    SDL_AudioCVT converter;
    // Zero means that the formats already match, which is no error; only a negative result is.
    if (SDL_BuildAudioCVT(&converter, stored.format, stored.channels, stored.freq, AUDIO_F32SYS, static_cast<Uint8>(channels), AudioClip::kSampleRate) < 0) {
        SDL_FreeWAV(data);
        throw std::runtime_error(file.string() + ": cannot convert WAV: " + SDL_GetError());
    }
    // The data may grow during conversion, so the buffer needs len_mult times the input length.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(converter.len_mult));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    converter.buf = buffer.data();
    converter.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&converter) < 0) throw std::runtime_error(file.string() + ": cannot convert WAV: " + SDL_GetError());

    // len_cvt is the converted size in bytes: 8000 bytes make 2000 floats.
    std::vector<float> samples(static_cast<std::size_t>(converter.len_cvt) / sizeof(float));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(name, channels, std::move(samples));
}

} // namespace engine
