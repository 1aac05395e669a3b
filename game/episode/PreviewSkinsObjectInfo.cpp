#include "game/episode/PreviewSkinsObjectInfo.h"

#include "engine/core/FieldVisitor.h"

void PreviewSkinsObjectInfo::Fields(engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("obj", obj);
}
