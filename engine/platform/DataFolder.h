#pragma once

#include <filesystem>

namespace engine {

// The user's data folder: settings, logs and the embedded backend's database live here.
class DataFolder {
public:
    // The folder given on the command line (--data-dir); an empty path goes back to the default.
    static void SetPath(const std::filesystem::path& folder);
    // The folder in use, created (with its parents) the first time it is asked for.
    static std::filesystem::path Path();
    // $XDG_DATA_HOME/lumivale, or ~/.local/share/lumivale when that is unset or not absolute.
    static std::filesystem::path DefaultPath();
};

} // namespace engine
