#pragma once

#include "game/ui/SoundManager.h"

#include <cstddef>
#include <vector>

// The flight game's sounds: in endless mode a piece drawn from the endless list, otherwise the piece
// of the equipped background (its skin number minus one indexes the music list).
class Sound_Ep1_Game : public SoundManager<Sound_Ep1_Game> {
public:
    std::vector<SoundClip> eDMusicClips;

    using SoundManagerBase::PlayMusic;
    // At the manager's music volume.
    void PlayMusic(const SoundClip& musicClip);
    // The music list's index for the equipped background: the first piece when it has none.
    std::size_t BackgroundMusicIndex() const;

    void Fields(engine::FieldVisitor& v) override;
    void DeclareAssets(engine::AssetNeeds& needs) const override;

protected:
    void OnSceneStart() override;
};
