/*
 * Passes the notice's panel, message, image and sprite names to the visitor under their member
 * names.
 */
#include "game/episode/UI_TildaConfidenceLevelUpInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void UI_TildaConfidenceLevelUpInfo::Fields(engine::FieldVisitor& v) {
    v.Field("stRoot", stRoot);
    v.Field("tmpMessage", tmpMessage);
    v.Field("imgTilda", imgTilda);
    v.Field("sprTilda", sprTilda);
}
