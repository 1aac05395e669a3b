#pragma once

#include "game/app/SceneSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class VideoPlayer;
}

// Controller of the opening scene: plays its film while the first scene downloads, and offers the
// skip button once nothing is left to download.
class SceneScript_Opening : public SceneSingleton<SceneScript_Opening> {
public:
    engine::Ref<engine::VideoPlayer> film;
    engine::Ref<engine::GameObject> stSkip;

    // The film has ended (played through, skipped, or it could not play).
    bool IsFinished() const;
    void OnBtn_Skip();

    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
};
