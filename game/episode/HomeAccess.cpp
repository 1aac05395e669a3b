/*
 * Walks from the main manager down to the user record and the config tables, testing each link on
 * the way, so a caller gets null while some part is not there yet. Episode builds on User; the
 * write and the show/hide helpers do nothing when their target is absent.
 */
#include "game/episode/HomeAccess.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"

namespace HomeAccess {

Ctrl_UserData* User() {
    const auto& main = MainManager::instance();
    return main ? main->User.Get() : nullptr;
}

user_Episode1* Episode() {
    auto* user = User();
    // Points at the record's own entry, so a change made through it is a change to the record in
    // memory; WriteRecord passes the record on.
    return user && user->Data && user->Data->Episode1 ? &*user->Data->Episode1 : nullptr;
}

const ConfigEpisode1Info* Episode1Config() {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Episode1) return nullptr;
    return &*main->GameData->Config_Episode1;
}

const VariablesInfo* Variables() {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Common || !main->GameData->Config_Common->Variables) return nullptr;
    return &*main->GameData->Config_Common->Variables;
}

void WriteRecord() {
    const auto& main = MainManager::instance();
    if (main && main->Firebase) main->Firebase->UpdateUserData();
}

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void Enable(const engine::Ref<engine::Canvas>& canvas, bool on) {
    if (canvas) canvas->SetEnabled(on);
}

void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool on) {
    // Raises no change callback, so a caller that needs the handler's effect must call it, as
    // ShopBoard::Open does.
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

} // namespace HomeAccess
