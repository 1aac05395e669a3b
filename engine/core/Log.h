#pragma once

#include <spdlog/spdlog.h>

#include <string>

namespace engine {

// Engine-wide logging: levels and timestamps, to stderr and, once a data folder is known, to a file.
class Log {
public:
    enum class Level { Trace, Debug, Info, Warn, Error, Off };

    // Sends the log to stderr and (when filePath is not empty) to filePath too.
    static void Init(Level level, const std::string& filePath = {});
    static void SetLevel(Level level);
    static bool ParseLevel(const std::string& name, Level& out);

    template <typename... Args>
    static void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::debug(fmt, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::info(fmt, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::warn(fmt, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::error(fmt, std::forward<Args>(args)...); }
};

} // namespace engine
