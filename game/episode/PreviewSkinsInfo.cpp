/*
 * Hands the six slot lists to the field visitor, each under the same name as its member.
 */
#include "game/episode/PreviewSkinsInfo.h"

#include "game/episode/PreviewSkinsObjectInfo.h"

#include "engine/core/FieldVisitor.h"

void PreviewSkinsInfo::Fields(engine::FieldVisitor& v) {
    v.Field("listDress", listDress);
    v.Field("listAccessory", listAccessory);
    v.Field("listEffect", listEffect);
    v.Field("listBody", listBody);
    v.Field("listAura", listAura);
    v.Field("listBack", listBack);
}
