/*
 * Reads the pinch's centre, spread and angle from the script and asks the map manager for an
 * outward pinch.
 */
#include "game/story/CommandPinchOutWait.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandPinchOutWait::Parameters(engine::novel::ParameterList& p) {
    p.Add("start", start);
    p.Add("radious", radious);
    p.Add("degree", degree);
}

engine::Task CommandPinchOutWait::Execute(engine::novel::CancellationToken token) {
    // Tested before the host is looked up, so cancelling leaves no guide behind.
    if (token.IsCancellationRequested()) co_return;
    FindCommandHost().PinchOutStart(PointParameter(start, "start"), static_cast<float>(radious), static_cast<float>(degree));
}
