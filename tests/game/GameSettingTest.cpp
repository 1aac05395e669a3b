/*
 * Checks that the music, effects and push switches read as on while the store is empty, and that
 * saving the effects switch tells subscribers before the value reaches the store.
 */
#include "game/app/GameSetting.h"

#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(GameSettingTest, SwitchesReadOnUntilStoredAndRaiseTheirEventBeforeStoring) {
    auto& store = engine::SettingsStore::Device();
    store.DeleteAll();
    EXPECT_TRUE(GameSetting::LoadMusicState());
    EXPECT_TRUE(GameSetting::LoadSFXState());
    EXPECT_TRUE(GameSetting::LoadPushMessagee());

    std::vector<std::pair<bool, int>> seen;  // the value raised, and what the store held at that moment
    // The fallback -1 marks a key not yet stored, so {false, -1} shows the event came first; after
    // the write it would read 0.
    auto handle = GameSetting::OnSFXMute.Subscribe([&](bool isOn) { seen.emplace_back(isOn, store.GetInt(GameSetting::PATH_SFX_STATE, -1)); });
    GameSetting::SaveSFXState(false);
    handle.Reset();

    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{false, -1}}));
    EXPECT_FALSE(GameSetting::LoadSFXState());
    EXPECT_TRUE(GameSetting::LoadMusicState());
    engine::SettingsStore reopened(store.FilePath());
    EXPECT_EQ(reopened.GetInt("SFX mute:", -1), 0);

    GameSetting::SavePushMessage(true);
    EXPECT_EQ(engine::SettingsStore(store.FilePath()).GetInt("Push Message:", -1), 1);
}
