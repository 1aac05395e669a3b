/*
 * Registers the track's object, segments and nodes by name with the field visitor.
 */
#include "game/episode/PartObject.h"

#include "game/episode/CItemLine.h"
#include "game/episode/CItemNode.h"

#include "engine/core/FieldVisitor.h"

void PartObject::Fields(engine::FieldVisitor& v) {
    v.Field("obj", obj);
    v.Field("lines", lines);
    v.Field("nodes", nodes);
}
