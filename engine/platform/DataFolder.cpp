/*
 * Decides where the user's data lives. A folder set through SetPath wins; otherwise XDG_DATA_HOME
 * and then the home folder decide, read again on each call to Path. Path also creates the folder,
 * and logs a failure but still returns the path, so callers find out when they use it.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {

namespace {
std::mutex s_mutex;
std::filesystem::path s_chosen;

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Covers processes started without HOME, by asking the user database instead.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}
} // namespace

void DataFolder::SetPath(const std::filesystem::path& folder) {
    std::lock_guard lock(s_mutex);
    s_chosen = folder;
}

std::filesystem::path DataFolder::DefaultPath() {
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "lumivale";
    return HomeFolder() / ".local" / "share" / "lumivale";
}

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder;
    {
        std::lock_guard lock(s_mutex);
        folder = s_chosen.empty() ? DefaultPath() : s_chosen;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Log::Error("cannot create the data folder {}: {}", folder.string(), error.message());
    return folder;
}

} // namespace engine
