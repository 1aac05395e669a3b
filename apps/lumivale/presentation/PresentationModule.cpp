/*
 * Sets up the display side of a run and the tools that work on it: scripted driving, a screenshot
 * and a dump of the object tree. Install brings up the presentation and, if asked, adds a driver
 * system that steps through a script. Finish turns the outcome into an exit code. A failure in
 * Install sets m_failed and requests a quit, and Finish then returns 1 at once.
 */
#include "apps/lumivale/presentation/PresentationModule.h"

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/automation/TreeDumper.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Presentation.h"

#include <cstdio>
#include <filesystem>

namespace lumivale {

void PresentationModule::AddOptions(CLI::App& app) {
    app.add_option("--screenshot", m_screenshot, "Write a PNG of the screen after the last frame");
    app.add_flag("--dump-tree", m_dumpTree, "Print the loaded scenes' objects (active flags, texts, rectangles) after the last frame");
    app.add_option("--drive", m_drive, "Run an automation script (see README); exit 0 when every step passes")
        ->check(CLI::ExistingFile);
    app.add_flag("--fullscreen", m_fullScreen, "Start in full screen (F11 or Alt+Enter toggles it)");
}

void PresentationModule::Install(engine::Engine& engine, const ProgramOptions& options) {
    engine::PresentationOptions presentation;
    presentation.headless = options.headless;
    presentation.width = options.windowWidth;
    presentation.height = options.windowHeight;
    presentation.fullScreen = m_fullScreen;
    presentation.contentDirectory = engine::ContentFolder::Path().string();
    std::string error;
    if (!engine::InstallPresentation(engine, presentation, error)) {
        engine::Log::Error("{} (use --headless to run without one)", error);
        m_failed = true;
        engine::SystemServices::RequestQuit();
        return;
    }
    // Without a script m_driver stays null, and Finish skips its verdict.
    if (m_drive.empty()) return;
    std::vector<engine::DriverStep> steps;
    if (!engine::DriverScript::Load(m_drive, steps, error)) {
        engine::Log::Error("drive {}: {}", m_drive, error);
        m_failed = true;
        engine::SystemServices::RequestQuit();
        return;
    }
    // The engine holds the driver as one of its systems. This class keeps a plain pointer to read
    // the result in Finish and does not delete it.
    m_driver = &engine.AddSystem<engine::AutomationDriver>(std::move(steps), m_drive);
    m_driver->quitWhenFinished = true;
}

int PresentationModule::Finish(engine::Engine& engine) {
    // Leaves before the screenshot code, which uses the current render system without a check and
    // so relies on a presentation that was installed.
    if (m_failed) return 1;
    int exitCode = 0;
    if (m_driver) {
        // A run can end before the script does, for instance when the window is closed, so an
        // unfinished script counts as a failure of its own.
        if (!m_driver->Finished()) {
            engine::Log::Error("drive stopped before the script ended, at {}", m_driver->CurrentStep());
            exitCode = 1;
        } else if (!m_driver->Passed()) {
            engine::Log::Error("drive failed: {}", m_driver->Failure());
            exitCode = 1;
        } else {
            engine::Log::Info("drive {}: all {} steps passed", m_drive, m_driver->StepsDone());
        }
    }
    if (!m_screenshot.empty()) {
        bool written = false;
        // The callback writes to a local through a reference, so it has to run within the frame
        // below. If it does not, written stays false and the screenshot counts as failed.
        engine::RenderSystem::Current()->RequestScreenshot(m_screenshot, [&](bool ok, const std::string&) { written = ok; });
        engine.Frame();  // the frame that is captured
        if (!written && exitCode == 0) exitCode = 1;
    }
    // Printed after the extra frame of a screenshot, so the tree shows the objects as they are
    // once that frame has run.
    if (m_dumpTree) std::fputs(engine::TreeDumper::Dump().c_str(), stdout);
    return exitCode;
}

} // namespace lumivale
