#pragma once

#include <functional>
#include <string>

namespace engine {

// What the program asks of the device: quitting, the browser, the clipboard, its version,
// and the screen and frame-rate wishes the frame loop reads.
class SystemServices {
public:
    // The frame loop polls this and ends the run when it is set.
    static void RequestQuit();
    static bool QuitRequested();

    // Opens an http or https address in the system browser. Other schemes and addresses with
    // spaces or control characters are refused. False when refused or the browser did not start.
    static bool OpenUrl(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    // The program that opens addresses (xdg-open by default), run directly with the address as its one argument.
    static void SetBrowserCommand(std::string program);

    // The real clipboard, once a windowing layer provides one; without it the text stays in the process.
    struct ClipboardProvider {
        std::function<void(const std::string&)> setText;
        std::function<std::string()> getText;
    };
    static void SetClipboardProvider(ClipboardProvider provider);
    static void SetClipboardText(const std::string& text);
    static std::string ClipboardText();

    // The build's version code and version name.
    static int VersionCode();
    static const char* VersionName();

    // Keep the screen from sleeping while the program runs.
    static void SetKeepAwake(bool keepAwake);
    static bool KeepAwake();
    // Frames per second the loop aims for; -1 leaves it to the display (vsync or unthrottled).
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
};

} // namespace engine
