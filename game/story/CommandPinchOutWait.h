#pragma once

#include "game/story/CommandPinchWait.h"

// Waits for a pinch out: the hands move away from the centre.
class CommandPinchOutWait final : public CommandPinchWait {
protected:
    bool IsIn() const override { return false; }
};
