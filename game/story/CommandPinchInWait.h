#pragma once

#include "game/story/CommandPinchWait.h"

// Waits for a pinch in: the hands move towards the centre.
class CommandPinchInWait final : public CommandPinchWait {
protected:
    bool IsIn() const override { return true; }
};
