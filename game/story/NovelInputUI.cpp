/*
 * Switches the input canvas; Init leaves it off, and with no canvas it reads as off.
 */
#include "game/story/NovelInputUI.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Lumivale {

void NovelInputUI::Fields(engine::FieldVisitor& v) { v.Field("canvas", canvas); }

void NovelInputUI::Init() {
    // A canvas wired in the scene wins over this object's own.
    if (!canvas) canvas = GetGameObject()->GetComponent<engine::Canvas>();
    SetEnable(false);
}

void NovelInputUI::SetEnable(bool isOn) {
    if (canvas) canvas->SetEnabled(isOn);
}

bool NovelInputUI::IsEnebled() const { return canvas && canvas->Enabled(); }

} // namespace Lumivale
