/*
 * Links the script engine to the game: it registers the command classes under the names scripts
 * use, and gives those commands two shared helpers. Both helpers throw std::runtime_error instead
 * of returning a fallback, so callers need no null or size check of their own.
 */
#include "game/story/StoryCommands.h"

#include "game/story/CommandDragWait.h"
#include "game/story/CommandPinchInWait.h"
#include "game/story/CommandPinchOutWait.h"
#include "game/story/CommandRunMinigame.h"
#include "game/story/CommandTouchWait.h"
#include "game/story/ExitDialogue.h"
#include "game/story/MapManager.h"

#include "engine/novel/CommandRegistry.h"

#include <stdexcept>
#include <string>

void RegisterStoryCommands() {
    auto& commands = engine::novel::CommandRegistry::Instance();
    commands.Register<CommandTouchWait>("CommandTouchWait");
    commands.Register<CommandDragWait>("CommandDragWait");
    commands.Register<CommandPinchInWait>("CommandPinchInWait");
    commands.Register<CommandPinchOutWait>("CommandPinchOutWait");
    commands.Register<CommandRunMinigame>("CommandRunMinigame");
    commands.Register<ExitDialogue>("ExitDialogue");
}

MapManager& FindCommandHost() {
    // Looked up on each call and not kept, so the reference belongs to the MapManager found at
    // that moment.
    MapManager* host = MapManager::Find();
    if (!host) throw std::runtime_error("no object tagged \"Manager\" with a MapManager in the scene");
    return *host;
}

engine::Vec2 PointParameter(const std::vector<int>& value, const char* name) {
    // Items past the second are ignored: {120, 40, 7} gives the point (120, 40).
    if (value.size() < 2) throw std::runtime_error(std::string("'") + name + "' needs two numbers, x and y");
    return {static_cast<float>(value[0]), static_cast<float>(value[1])};
}
