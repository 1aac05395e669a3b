/*
 * Reads two points from the script and hands them to the map manager, which runs the drag guide.
 */
#include "game/story/CommandDragWait.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandDragWait::Parameters(engine::novel::ParameterList& p) {
    p.Add("start", start);
    p.Add("end", end);
}

engine::Task CommandDragWait::Execute(engine::novel::CancellationToken) {
    MapManager& host = FindCommandHost();
    host.DragStart(PointParameter(start, "start"), PointParameter(end, "end"));
    // Nothing is awaited; this makes the function a coroutine.
    co_return;
}
