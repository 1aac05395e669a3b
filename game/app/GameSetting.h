#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <string>

// Settings and mode flags shared by every scene; the three player switches live in the device's settings store.
struct GameSetting {
    static constexpr const char* PATH_MUSIC_STATE = "Music mute:";
    static constexpr const char* PATH_SFX_STATE = "SFX mute:";
    static constexpr const char* PATH_PUSH_MESSAGE = "Push Message:";

    // Raised with the new value before it is stored.
    static inline engine::Event<bool> OnMusicMute;
    static inline engine::Event<bool> OnSFXMute;
    static inline engine::Event<bool> OnPushMessage;

    static inline bool IsEp1_Game_EndlessMode = false;
    static inline std::int64_t Game_ReqEnergy = 10;
    static inline std::int32_t ADDRESSABLE_VERSION = 0;
    static inline std::string ADDRESSABLE_BASE_URL;
    static inline std::string LevUpMessage;
    static inline std::string UserLocal;
    static inline std::string UserAction;

    // The remote asset catalogue's address rewrite: an id holding "baseUrl" and ".hash" is the
    // catalogue hash at ADDRESSABLE_BASE_URL; in any other the word "baseUrl" becomes ADDRESSABLE_BASE_URL.
    static std::string ChangeAddressableBaseUrl(const std::string& locationId);

    // True when the stored integer is 1; a switch never stored reads as on.
    static bool LoadMusicState();
    static bool LoadSFXState();
    static bool LoadPushMessagee();

    // Raise the switch's event, then store 1 or 0 and flush the store.
    static void SaveMusicState(bool isOn);
    static void SaveSFXState(bool isOn);
    static void SavePushMessage(bool isOn);
};
