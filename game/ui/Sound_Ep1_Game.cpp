/*
 * Picks the music the flight scene starts with and adds the endless-mode clips to the base
 * manager's fields and asset needs. OnSceneStart either draws a clip at random from eDMusicClips
 * or asks BackgroundMusicIndex for a position in musicClips, which comes from the equipped skin
 * looked up through MainManager. Either way the base class does the playing.
 */
#include "game/ui/Sound_Ep1_Game.h"

#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"

#include "engine/core/AssetNeeds.h"
#include "engine/core/FieldVisitor.h"

#include <random>

namespace {

// The skin number of the equipped background, from the game data's skin list; 0 when unknown.
std::int64_t EquippedBackgroundNumber() {
    const auto& main = MainManager::instance();
    if (!main || !main->User || !main->User->Data || !main->User->Data->Episode1 || !main->GameData || !main->GameData->Config_Episode1) return 0;
    const auto& equipped = main->User->Data->Episode1->EquipedSkinBackground;
    const auto& skins = main->GameData->Config_Episode1->SkinList;
    if (!skins) return 0;
    for (const auto& skin : *skins)
        if (skin.id == equipped) return skin.number;
    return 0;
}

} // namespace

void Sound_Ep1_Game::Fields(engine::FieldVisitor& v) {
    SoundManagerBase::Fields(v);
    v.Field("eDMusicClips", eDMusicClips);
}

void Sound_Ep1_Game::DeclareAssets(engine::AssetNeeds& needs) const {
    SoundManagerBase::DeclareAssets(needs);
    for (const auto& clip : eDMusicClips)
        if (!clip.empty()) needs.Music(clip.name);
}

void Sound_Ep1_Game::PlayMusic(const SoundClip& musicClip) { SoundManagerBase::PlayMusic(musicClip, musicVolume); }

std::size_t Sound_Ep1_Game::BackgroundMusicIndex() const {
    // Without a record, an unknown skin or a number past the list, the first piece plays.
    const std::int64_t index = EquippedBackgroundNumber() - 1;
    // Skin number 3 gives index 2, used only when the list holds three clips or more; number 0
    // gives -1 and falls back to 0.
    return index >= 0 && static_cast<std::size_t>(index) < musicClips.size() ? static_cast<std::size_t>(index) : 0;
}

void Sound_Ep1_Game::OnSceneStart() {
    if (!playMusicOnStart) return;
    if (GameSetting::IsEp1_Game_EndlessMode) {
        // An empty list means no music is started, not a fallback to musicClips, and the check
        // keeps size() - 1 below from wrapping around.
        if (eDMusicClips.empty()) return;
        static std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<std::size_t> pick(0, eDMusicClips.size() - 1);
        PlayMusic(eDMusicClips[pick(random)]);
        return;
    }
    if (!musicClips.empty()) SoundManagerBase::PlayMusic(musicClips[BackgroundMusicIndex()].name);
}
