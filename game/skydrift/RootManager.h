#pragma once

struct ConfigEpisode1Info;
struct VariablesInfo;
struct user_Episode1;
class Ctrl_UserData;

namespace Skydrift {

// What the flight game reads of the root manager. It counts as there only once the game data and
// the player record with its episode part have arrived: a flight scene started on its own, or
// before sign-in, plays on the built-in stage data instead.
struct RootManager {
    static bool Exists();
    // Null while they have not arrived.
    static const ConfigEpisode1Info* Tables();
    static const VariablesInfo* Variables();
    static user_Episode1* Episode1();
    static Ctrl_UserData* UserData();
};

} // namespace Skydrift
