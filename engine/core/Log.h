#pragma once

#include <fmt/core.h>

#include <string>

namespace engine {

// Engine-wide logging: levels and timestamps, to stderr and, once a data folder is known, to a file.
// The formats are checked when compiled; the formatting itself happens in one place (Log.cpp), so
// that the many files that log stay light to compile.
class Log {
public:
    enum class Level { Trace, Debug, Info, Warn, Error, Off };

    // Sends the log to stderr and (when filePath is not empty) to filePath too.
    static void Init(Level level, const std::string& filePath = {});
    static void SetLevel(Level level);
    static bool ParseLevel(const std::string& name, Level& out);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) { Write(Level::Debug, format, fmt::make_format_args(args...)); }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) { Write(Level::Info, format, fmt::make_format_args(args...)); }
    template <typename... Args>
    static void Warn(fmt::format_string<Args...> format, Args&&... args) { Write(Level::Warn, format, fmt::make_format_args(args...)); }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) { Write(Level::Error, format, fmt::make_format_args(args...)); }

private:
    static void Write(Level level, fmt::string_view format, fmt::format_args args);
};

} // namespace engine
