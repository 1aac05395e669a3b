/*
 * Remembers the uid it was last given and hands it to the parent screen when pressed. A row that
 * has not been given a uid ignores the press.
 */
#include "game/app/admin/ConnectedPlayerRow.h"

#include "game/app/admin/SceneScript_Admin.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Lumivale::Helper {

void ConnectedPlayerRow::Show(const std::string& uid, bool open) {
    m_uid = uid;
    if (text_UID) text_UID->SetText(uid);
    // Both colours are set explicitly, so a row shown again for another player loses the earlier
    // highlight.
    if (img_Background) img_Background->color = open ? openColor : normalColor;
}

void ConnectedPlayerRow::OnBtn_Open() {
    if (parent && !m_uid.empty()) parent->OpenPlayer(m_uid);
}

void ConnectedPlayerRow::Fields(engine::FieldVisitor& v) {
    v.Field("parent", parent);
    v.Field("text_UID", text_UID);
    v.Field("img_Background", img_Background);
    v.Field("normalColor", normalColor);
    v.Field("openColor", openColor);
}

} // namespace Lumivale::Helper
