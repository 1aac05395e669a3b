#pragma once

#include "apps/lumivale/ProgramModule.h"

#include <string>

namespace engine {
class AutomationDriver;
}

namespace lumivale {

// The window (or the headless offscreen output), input and UI, and the tools built on them:
// --screenshot, --dump-tree and the automation driver --drive.
class PresentationModule final : public ProgramModule {
public:
    void AddOptions(CLI::App& app) override;
    void Install(engine::Engine& engine, const ProgramOptions& options) override;
    int Finish(engine::Engine& engine) override;

private:
    std::string m_screenshot;
    std::string m_drive;
    bool m_dumpTree = false;
    bool m_fullScreen = false;
    bool m_failed = false;
    engine::AutomationDriver* m_driver = nullptr;
};

} // namespace lumivale
