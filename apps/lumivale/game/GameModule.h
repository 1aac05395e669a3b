#pragma once

#include "apps/lumivale/ProgramModule.h"

#include <memory>

namespace backend {
class EmbeddedServer;
}

namespace lumivale {

// The game's side of the program: deployment settings, the backend (the embedded one unless
// --backend names a server, with the content's asset catalogue), the game's component types and the
// managers that live for the whole run.
class GameModule final : public ProgramModule {
public:
    GameModule();
    ~GameModule() override;

    void AddOptions(CLI::App& app) override;
    void Install(engine::Engine& engine, const ProgramOptions& options) override;
    bool Load(engine::Engine& engine) override;
    int Finish(engine::Engine& engine) override;

private:
    std::unique_ptr<backend::EmbeddedServer> m_embedded;
    bool m_freshCache = false;
};

} // namespace lumivale
