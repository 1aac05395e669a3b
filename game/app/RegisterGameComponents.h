#pragma once

// Makes the game's components known to content files by their names.
void RegisterGameComponents();
