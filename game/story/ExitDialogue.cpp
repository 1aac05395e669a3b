/*
 * Asks the command host to stop the script, then finishes without waiting.
 */
#include "game/story/ExitDialogue.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

engine::Task ExitDialogue::Execute(engine::novel::CancellationToken) {
    FindCommandHost().StopScript();
    co_return;
}
