#pragma once

// The managers that live for the whole run (MainManager with its controllers, the navigation bar, ...)
// are wired in one content file, content/scenes/Managers.json. The program loads it once into the
// persistent scene before the first scene; tests load the same file.
namespace PersistentManagers {

inline constexpr const char* kSceneKey = "Managers";

// False, with the problem logged, when the file does not load.
bool Load();

} // namespace PersistentManagers
