#pragma once

#include "engine/core/Task.h"
#include "engine/novel/CancellationToken.h"
#include "engine/novel/ParameterList.h"

#include <string>

namespace engine::novel {

// A command the game adds to the script language. Register the class by name (CommandRegistry);
// each line that names it gets its own instance, with the parameters filled from the line when the
// script loads. Execute runs when playback reaches the line; the player goes on when its task ends.
// Stop and reset cancel the token and end the task.
class CustomCommand {
public:
    virtual ~CustomCommand() = default;

    // Names the parameters: p.Add("start", start); p.Required("game", game);
    virtual void Parameters(ParameterList& p) {}
    virtual Task Execute(CancellationToken token) = 0;

    // Where the command stands, for messages: "EP01001:42".
    const std::string& Location() const { return m_location; }
    void SetLocation(std::string location) { m_location = std::move(location); }

private:
    std::string m_location;
};

} // namespace engine::novel
