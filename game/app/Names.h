/*
 * Gathers the strings by which scenes, assets and hubs are looked up, so that each is spelled in
 * one place.
 */
#pragma once

// Scene and asset keys of the catalogue and the build, and the hub names kept in the record's `lastJoind`.
struct Names {
    static constexpr const char* TOWN = "Assets/Z_LumivaleRWK/Scenes/S03_Town";
    static constexpr const char* SCENE_MAINTENANCE = "Assets/Z_LumivaleRWK/Scenes/S99_Maintenance";
    // These two values are written into player records: change one and records saved earlier no
    // longer match it.
    static constexpr const char* NAVI_LASTJOINED_EP1 = "ep1home";
    static constexpr const char* NAVI_LASTJOINED_TOWN = "town";
    static constexpr const char* NOVEL_AVOID = "Assets/Z_LumivaleRWK/Scenes/S02_Avoid";
    // This key and the next are short names, without the "Assets/" path that the scene keys have.
    static constexpr const char* ADDRESS_PREDOWNLOAD_NOVEL = "Novel/Scripts/EP01000";
    static constexpr const char* ADDRESS_PREDOWNLOAD_SHOPBOARD = "shopBoard";
    static constexpr const char* ADDRESS_EP01_HOME = "Assets/Game/3)Scenes/Home";
    static constexpr const char* ADDRESS_EP01_GAME = "Assets/Game/3)Scenes/Game";
    static constexpr const char* ADDRESS_EP01_MINIGAME_SINGING = "Assets/MiniGames/Scenes/Singing";
    static constexpr const char* ADDRESS_EP01_MINIGAME_TRAMPOLINE = "Assets/MiniGames/Scenes/TrampolineScene";
    static constexpr const char* OPENING_SCENE = "Assets/Z_LumivaleRWK/Scenes/SXX_Opening";
};
