/*
 * Puts the engine's logging on top of spdlog's default logger. Init builds a logger and installs
 * it, and Write sends already formatted text to whichever logger is the default at that moment.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <vector>

namespace engine {

namespace {
spdlog::level::level_enum ToSpd(Log::Level level) {
    switch (level) {
    case Log::Level::Trace: return spdlog::level::trace;
    case Log::Level::Debug: return spdlog::level::debug;
    case Log::Level::Info: return spdlog::level::info;
    case Log::Level::Warn: return spdlog::level::warn;
    case Log::Level::Error: return spdlog::level::err;
    case Log::Level::Off: return spdlog::level::off;
    }
    // Reached only by a value outside the enum, for example one cast from a number.
    return spdlog::level::info;
}
} // namespace

void Log::Init(Level level, const std::string& filePath) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!filePath.empty()) {
        try {
            // False means append, so earlier runs stay in the file.
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, false));
        } catch (const spdlog::spdlog_ex& e) {
            // The new logger is not installed yet, so this goes to the previous default one.
            // Logging then continues on stderr alone.
            spdlog::warn("cannot open log file {}: {}", filePath, e.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("lumivale", sinks.begin(), sinks.end());
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%^%l%$] %v");
    logger->set_level(ToSpd(level));
    // Warnings and errors are flushed at once, so they are on disk if the program dies soon after.
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

void Log::SetLevel(Level level) { spdlog::set_level(ToSpd(level)); }

void Log::Write(Level level, fmt::string_view format, fmt::format_args args) {
    // The raw pointer does not keep the logger alive, so Init must not replace it while another
    // thread is logging.
    auto* logger = spdlog::default_logger_raw();
    auto spdLevel = ToSpd(level);
    // Tested first so that suppressed messages cost no formatting.
    if (!logger->should_log(spdLevel)) return;
    logger->log(spdLevel, spdlog::string_view_t(fmt::vformat(format, args)));
}

// Matches exact lower-case names; on failure `out` is left unchanged.
bool Log::ParseLevel(const std::string& name, Level& out) {
    static const std::pair<const char*, Level> names[] = {
        {"trace", Level::Trace}, {"debug", Level::Debug}, {"info", Level::Info},
        {"warn", Level::Warn},   {"error", Level::Error}, {"off", Level::Off}};
    for (const auto& [text, level] : names) {
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

} // namespace engine
