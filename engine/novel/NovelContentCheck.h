#pragma once

#include "engine/novel/ScriptError.h"

#include <filesystem>
#include <vector>

namespace engine::novel {

class CommandRegistry;

// Loads the casts and every script of a novel folder (content/novel) and reports each problem:
// faulty cast entries, sprites of portraits and backgrounds that the art does not have, scripts
// that do not parse (unknown speakers, expressions, backgrounds, labels, commands, parameters) and
// clips that content/audio does not have. The art must be loaded into the sprite library first;
// the game's commands must be registered.
std::vector<ScriptError> CheckNovelContent(const std::filesystem::path& folder, const CommandRegistry& commands);

} // namespace engine::novel
