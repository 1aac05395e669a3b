/*
 * Turns a script's point into a touch target on the map manager.
 */
#include "game/story/CommandTouchWait.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandTouchWait::Parameters(engine::novel::ParameterList& p) {
    p.Add("start", start);
    p.Add("radius", radius);
}

engine::Task CommandTouchWait::Execute(engine::novel::CancellationToken) {
    // The fixed radius is passed, not the script's value.
    FindCommandHost().TouchStart(PointParameter(start, "start"), MapManager::kTouchRadius);
    co_return;
}
