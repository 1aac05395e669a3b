/*
 * Passes a minigame's name from the script to the map manager.
 */
#include "game/story/CommandRunMinigame.h"

#include "game/story/MapManager.h"
#include "game/story/StoryCommands.h"

void CommandRunMinigame::Parameters(engine::novel::ParameterList& p) { p.Add("game", game); }

engine::Task CommandRunMinigame::Execute(engine::novel::CancellationToken token) {
    // Once cancelled, the script must not open another scene.
    if (token.IsCancellationRequested()) co_return;
    FindCommandHost().MinigameRun(game);
}
