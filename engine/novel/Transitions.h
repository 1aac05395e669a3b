#pragma once

#include "engine/novel/Command.h"

namespace engine::novel {

// How long the stage commands take, when the line does not say: shared by the player (which may
// wait for them) and the presenter (which plays them).
float TransitionSeconds(const BackgroundCommand& command);
float TransitionSeconds(const ShowCommand& command);
float TransitionSeconds(const HideCommand& command);
float TransitionSeconds(const MoveCommand& command);
// The title card: in, held, out.
constexpr float kTitleSeconds = 3.2f;

} // namespace engine::novel
