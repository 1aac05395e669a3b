#pragma once

#include "apps/lumivale/ProgramModule.h"

#include <memory>

namespace backend {
class EmbeddedServer;
}

namespace lumivale {

// The game's side of the program: deployment settings, the backend (the embedded one unless
// --backend names a server, with the content's asset catalogue) and the game's component types.
class GameModule final : public ProgramModule {
public:
    GameModule();
    ~GameModule() override;

    void AddOptions(CLI::App& app) override;
    void Install(engine::Engine& engine, const ProgramOptions& options) override;
    int Finish(engine::Engine& engine) override;

private:
    std::unique_ptr<backend::EmbeddedServer> m_embedded;
    bool m_freshCache = false;
};

} // namespace lumivale
