/*
 * Reads the pinch's centre, spread and angle from the script and asks the map manager for an
 * inward pinch.
 */
#include "game/story/CommandPinchInWait.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandPinchInWait::Parameters(engine::novel::ParameterList& p) {
    p.Add("start", start);
    p.Add("radious", radious);
    p.Add("degree", degree);
}

engine::Task CommandPinchInWait::Execute(engine::novel::CancellationToken token) {
    // A cancelled script must not bring up a guide.
    if (token.IsCancellationRequested()) co_return;
    FindCommandHost().PinchInStart(PointParameter(start, "start"), static_cast<float>(radious), static_cast<float>(degree));
}
