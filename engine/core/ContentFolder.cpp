/*
 * Keeps one process-wide folder choice behind a mutex, with an environment variable and a
 * build-time path as fallbacks, and joins relative names to it after a check on the text of the
 * name alone.
 */
#include "engine/core/ContentFolder.h"

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex s_mutex;
std::filesystem::path s_chosen;
} // namespace

void ContentFolder::SetPath(const std::filesystem::path& folder) {
    std::lock_guard lock(s_mutex);
    s_chosen = folder;
}

std::filesystem::path ContentFolder::Path() {
    {
        std::lock_guard lock(s_mutex);
        if (!s_chosen.empty()) return s_chosen;
    }
    if (const char* env = std::getenv("LUMIVALE_CONTENT_DIR"); env && *env) return env;
    return LUMIVALE_BUILD_CONTENT_DIR;
}

std::optional<std::filesystem::path> ContentFolder::Resolve(std::string_view relative) { return ResolveIn(Path(), relative); }

std::optional<std::filesystem::path> ContentFolder::ResolveIn(const std::filesystem::path& folder, std::string_view relative) {
    std::filesystem::path path{std::string(relative)};
    // On Windows "C:art" has a root name without being absolute, and joining it could replace the
    // folder.
    if (relative.empty() || path.is_absolute() || path.has_root_name()) return std::nullopt;
    for (const auto& part : path)
        if (part == "..") return std::nullopt;
    return folder / path;
}

} // namespace engine
