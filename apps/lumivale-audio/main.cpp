// lumivale-audio: renders audio recipes (or WAV files) and reports their levels; with --out, also
// writes them as WAV files to listen to or examine.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/ClipLevels.h"
#include "engine/audio/WavWriter.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {
namespace fs = std::filesystem;

// Samples are clamped to -1..1 before scaling because a louder one would not fit in 16 bits. Both
// ends scale by 32767, so 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 rounds to 16384.
void WriteWav(const fs::path& path, const engine::AudioClip& clip) {
    std::vector<std::int16_t> samples;
    samples.reserve(clip.Samples().size());
    for (float s : clip.Samples()) samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767)));
    engine::WavWriter::Write(path, clip.Channels(), engine::AudioClip::kSampleRate, samples);
}

// A path that is not a folder is passed on whatever its extension, even if it does not exist, so
// the loader is what reports it. Folders are searched one level deep, and the extension must match
// in lower case.
std::vector<fs::path> ClipFiles(const std::vector<std::string>& inputs) {
    std::vector<fs::path> files;
    for (const auto& input : inputs) {
        if (!fs::is_directory(input)) {
            files.emplace_back(input);
            continue;
        }
        for (const auto& entry : fs::directory_iterator(input))
            if (entry.path().extension() == ".json" || entry.path().extension() == ".wav") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting keeps the report the same from run to
    // run. It also reorders files named on the command line; duplicates stay.
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders audio recipes and WAV files and reports their length, levels and edges."};
    std::vector<std::string> inputs;
    std::string out;
    app.add_option("clips", inputs, "Recipe (.json) or WAV files, or folders of them")->required();
    app.add_option("--out", out, "Folder to write each clip to as a 16-bit WAV file");
    CLI11_PARSE(app, argc, argv);

    if (!out.empty()) fs::create_directories(out);
    std::printf("%-28s %7s %2s %4s %7s %7s %8s %6s\n", "clip", "seconds", "ch", "loop", "peak dB", "rms dB", "edge", "render");
    int failures = 0;
    for (const auto& file : ClipFiles(inputs)) {
        // Each file has its own try, so one bad clip is reported and counted while the rest are
        // still rendered. A single failure makes the exit code 1.
        try {
            const auto started = std::chrono::steady_clock::now();
            auto clip = engine::AudioClipLibrary::LoadFile(file);
            // Taken before the levels are measured, so the render column covers loading alone.
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const auto levels = engine::ClipLevels::Of(*clip);
            std::printf("%-28s %7.2f %2d %4s %7.1f %7.1f %8s %5.2fs\n", clip->Name().c_str(), clip->Length(), clip->Channels(),
                        clip->SeamlessLoop() ? "yes" : "", engine::ClipLevels::Decibels(levels.peak),
                        engine::ClipLevels::Decibels(levels.rms), levels.Clicks() ? "CLICK" : "smooth", took);
            if (!out.empty()) WriteWav(fs::path(out) / (file.stem().string() + ".wav"), *clip);
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
