/*
 * Polls the film and the first scene's download flag instead of waiting for callbacks, so both
 * answers are current at the moment they are asked for.
 */
#include "game/app/SceneScript_Opening.h"

#include "game/app/SceneScript_First.h"

#include "engine/core/FieldVisitor.h"
#include "engine/media/VideoPlayer.h"

void SceneScript_Opening::Fields(engine::FieldVisitor& v) {
    v.Field("film", film);
    v.Field("stSkip", stSkip);
}

bool SceneScript_Opening::IsFinished() const {
    // A film that is idle but has no end reason has not started yet, so it does not count as
    // finished.
    return !film || (!film->IsPlaying() && film->LastEndReason() != engine::VideoPlayer::EndReason::None);
}

void SceneScript_Opening::OnBtn_Skip() {
    if (film && film->IsPlaying()) film->Skip();
}

void SceneScript_Opening::Update() {
    const auto& first = SceneScript_First::instance();
    const bool downloading = first && first->isPredownloading;
    if (stSkip && stSkip->ActiveSelf() == downloading) stSkip->SetActive(!downloading);
}
