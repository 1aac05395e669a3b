#pragma once

#include "engine/core/Vec2.h"

#include <vector>

class MapManager;

// The game's script commands: registered by class name before any script loads.
void RegisterStoryCommands();

// The command host of the scene: the object tagged "Manager" and its MapManager. Throws when the
// scene has none, so the command ends with that error.
MapManager& FindCommandHost();

// An integer list parameter read as a point: its first two items, x and y. Throws when one is missing.
engine::Vec2 PointParameter(const std::vector<int>& value, const char* name);
