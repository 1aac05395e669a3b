/*
 * Reads and writes the player's three switches in the device store and rewrites the asset
 * catalogue's addresses.
 */
#include "game/app/GameSetting.h"

#include "engine/platform/SettingsStore.h"

namespace {

// Any stored integer other than 1 reads as off.
bool LoadSwitch(const char* key) { return engine::SettingsStore::Device().GetInt(key, 1) == 1; }

// A listener that loads the switch again while the event is raised still reads the old value.
void SaveSwitch(const char* key, const engine::Event<bool>& changed, bool isOn) {
    changed.Raise(isOn);
    auto& store = engine::SettingsStore::Device();
    store.SetInt(key, isOn ? 1 : 0);
    store.Save();
}

} // namespace

std::string GameSetting::ChangeAddressableBaseUrl(const std::string& locationId) {
    constexpr std::string_view kWord = "baseUrl";
    if (locationId.find(kWord) != std::string::npos && locationId.find(".hash") != std::string::npos)
        return ADDRESSABLE_BASE_URL + "/catalog.hash";
    std::string address = locationId;
    // Replaces the first "baseUrl" only: with base "B", "baseUrl/a.bundle" becomes "B/a.bundle".
    if (auto at = address.find(kWord); at != std::string::npos) address.replace(at, kWord.size(), ADDRESSABLE_BASE_URL);
    return address;
}

bool GameSetting::LoadMusicState() { return LoadSwitch(PATH_MUSIC_STATE); }
bool GameSetting::LoadSFXState() { return LoadSwitch(PATH_SFX_STATE); }
bool GameSetting::LoadPushMessagee() { return LoadSwitch(PATH_PUSH_MESSAGE); }

void GameSetting::SaveMusicState(bool isOn) { SaveSwitch(PATH_MUSIC_STATE, OnMusicMute, isOn); }
void GameSetting::SaveSFXState(bool isOn) { SaveSwitch(PATH_SFX_STATE, OnSFXMute, isOn); }
void GameSetting::SavePushMessage(bool isOn) { SaveSwitch(PATH_PUSH_MESSAGE, OnPushMessage, isOn); }
