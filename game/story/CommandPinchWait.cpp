/*
 * Reads the parameters common to both pinches and starts the one the subclass picks.
 */
#include "game/story/CommandPinchWait.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandPinchWait::Parameters(engine::novel::ParameterList& p) {
    p.Add("start", start);
    p.Add("radious", radious);
    p.Add("degree", degree);
}

engine::Task CommandPinchWait::Execute(engine::novel::CancellationToken token) {
    // A command cancelled before it starts leaves the host untouched.
    if (token.IsCancellationRequested()) co_return;
    MapManager& host = FindCommandHost();
    const engine::Vec2 point = PointParameter(start, "start");
    // The one point where the directions differ; the arguments are the same for both.
    if (IsIn()) host.PinchInStart(point, static_cast<float>(radious), static_cast<float>(degree));
    else host.PinchOutStart(point, static_cast<float>(radious), static_cast<float>(degree));
}
