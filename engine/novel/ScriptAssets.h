#pragma once

#include "engine/core/AssetNeeds.h"

namespace engine::novel {

class Cast;
class Playlist;

// The pictures and sounds a script shows and plays, so that they are made before it needs them.
class ScriptAssets {
public:
    // Backgrounds, portraits, sounds and music of every command from `first` to `last` (inclusive).
    static AssetNeeds Of(const Playlist& playlist, const Cast& cast, int first = 0, int last = -1);
    // What the reader sees and hears from `first` up to the first line of text: the rest of the
    // script is made while she reads. Its music is kept in memory; the script's other music only
    // while it plays.
    static AssetNeeds Opening(const Playlist& playlist, const Cast& cast, int first);
};

} // namespace engine::novel
