#pragma once

// Makes the game's components, and every platform component its content uses, known to content
// files by their names.
void RegisterGameComponents();
