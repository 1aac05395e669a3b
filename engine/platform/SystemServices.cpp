/*
 * Keeps process-wide state for requests to the system. Simple flags are atomics that any thread
 * may set and the frame loop may poll. The browser command and the clipboard hooks are guarded by
 * one mutex, which is released before a program is started or a hook is called. OpenUrl passes an
 * address on only after IsOpenableUrl has accepted it.
 */
#include "engine/platform/SystemServices.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace engine {

namespace {
std::atomic<bool> s_quitRequested{false};
std::atomic<bool> s_keepAwake{false};
std::atomic<int> s_targetFrameRate{-1};

std::mutex s_mutex;
std::string s_browserCommand = "xdg-open";
SystemServices::ClipboardProvider s_clipboardProvider;
std::string s_clipboardFallback;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return text.size() >= std::strlen(prefix) && strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}
} // namespace

void SystemServices::RequestQuit() { s_quitRequested = true; }
bool SystemServices::QuitRequested() { return s_quitRequested; }

bool SystemServices::IsOpenableUrl(const std::string& url) {
    std::size_t hostStart;
    if (StartsWithNoCase(url, "http://")) hostStart = 7;
    else if (StartsWithNoCase(url, "https://")) hostStart = 8;
    else return false;
    if (url.size() == hostStart || url[hostStart] == '/') return false;
    // Unsigned, so that UTF-8 bytes above 0x7f are not negative and do not fall under the 0x20
    // limit.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool SystemServices::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warn("refused to open '{}': only http and https addresses without spaces or control characters are opened", url);
        return false;
    }
    std::string program;
    {
        std::lock_guard lock(s_mutex);
        program = s_browserCommand;
    }
    // No shell: the address reaches the opener as one argument, whatever it contains.
    std::string address = url;
    // argv wants writable strings, hence the local copies of both.
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error code itself instead of setting errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("cannot start {} to open {}: {}", program, url, std::strerror(error));
        return false;
    }
    // Reap the opener so that it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // Says only that the opener started; its exit status is not looked at.
    return true;
}

void SystemServices::SetBrowserCommand(std::string program) {
    std::lock_guard lock(s_mutex);
    s_browserCommand = std::move(program);
}

void SystemServices::SetClipboardProvider(ClipboardProvider provider) {
    std::lock_guard lock(s_mutex);
    s_clipboardProvider = std::move(provider);
}

void SystemServices::SetClipboardText(const std::string& text) {
    std::unique_lock lock(s_mutex);
    if (!s_clipboardProvider.setText) {
        s_clipboardFallback = text;
        return;
    }
    // The hook is copied and called unlocked, so it may call back into this class without a
    // deadlock.
    auto setText = s_clipboardProvider.setText;
    lock.unlock();
    setText(text);
}

std::string SystemServices::ClipboardText() {
    std::unique_lock lock(s_mutex);
    // Each hook is checked by itself, so a provider may supply just one of them.
    if (!s_clipboardProvider.getText) return s_clipboardFallback;
    auto getText = s_clipboardProvider.getText;
    lock.unlock();
    return getText();
}

int SystemServices::VersionCode() { return LUMIVALE_VERSION_CODE; }
const char* SystemServices::VersionName() { return LUMIVALE_VERSION; }

void SystemServices::SetKeepAwake(bool keepAwake) { s_keepAwake = keepAwake; }
bool SystemServices::KeepAwake() { return s_keepAwake; }

// Zero and negative rates all become -1, so readers have one value to test for "no target".
void SystemServices::SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }
int SystemServices::TargetFrameRate() { return s_targetFrameRate; }

} // namespace engine
